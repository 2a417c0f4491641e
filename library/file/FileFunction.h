#pragma once

#include "library/common/LibraryFunction.h"

#include <string>
#include <vector>

// The script family "File": whole-file text in code page 1252 or UTF-8, and copy, rename, move,
// delete, size, write time and existence of single files. Every parameter is a required "string".
namespace Larkwheel::Library::File {

// The base of every File function: the family's namespace, and a "string" for each parameter.
template <typename Self>
class FileFunction : public LibraryFunction<Self> {
public:
    std::u16string GetNamespace() const override { return u"File"; }
    std::vector<std::u16string> GetParameterTypes() const override {
        return std::vector<std::u16string>(this->GetParameterNames().size(), TypeNames::String);
    }
};

// The five functions whose names the Folder family also uses have keys of their own.
template <typename Self>
class FileFunctionWithKey : public FileFunction<Self> {
public:
    std::u16string GetKey() const override { return this->GetName() + u"1"; }
};

} // namespace Larkwheel::Library::File
