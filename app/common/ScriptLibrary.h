#pragma once

// Installs the built-in function families for the scripts of this process: once, before the first
// parser; later calls do nothing (the families may only be installed before the registries are
// first used).
void InstallScriptLibrary();
