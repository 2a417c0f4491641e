# cmake --install <build> [--prefix <prefix>]; the prefix is ~/.local unless another one is given.
#   lib/larkwheel/                the programs with what they look for beside themselves: the
#                                 families' modules (larkwheel-<family>.so), the runner, the help
#                                 book, the samples
#   bin/                          links to the programs a user starts
#   share/applications/           the menu entry, share/icons/hicolor/ its icon
#   share/mime/packages/          the file type of *.larkwheel scripts, which the menu entry opens
#   share/systemd/user/           the scheduler service's systemd user unit
# Paths written into installed files are worked out at install time, so that --prefix and DESTDIR
# hold for them too.
set(LARKWHEEL_INSTALL_APPDIR lib/larkwheel)

foreach(program IN ITEMS larkwheel larkwheel-scheduler larkwheel-job)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${LARKWHEEL_INSTALL_APPDIR})
    endif()
endforeach()
# The families' modules, which the programs open from beside themselves. Copied as they are, like
# the runner: each carries the list of the libraries it needs behind its code, which stripping
# would drop.
foreach(module IN LISTS LARKWHEEL_FAMILY_MODULES)
    install(PROGRAMS $<TARGET_FILE:${module}> DESTINATION ${LARKWHEEL_INSTALL_APPDIR})
endforeach()
if(TARGET vantrell_bin)
    install(PROGRAMS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/vantrell.bin DESTINATION ${LARKWHEEL_INSTALL_APPDIR})
endif()
if(TARGET larkwheel_help)
    install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/LarkwheelHelp.htb DESTINATION ${LARKWHEEL_INSTALL_APPDIR})
endif()
if(TARGET larkwheel_samples)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/samples/
            DESTINATION ${LARKWHEEL_INSTALL_APPDIR}/Samples/LarkwheelFiles)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/larkwheel-mime.xml
        DESTINATION share/mime/packages RENAME larkwheel.xml)
install(FILES ${PROJECT_SOURCE_DIR}/resources/images/Larkwheel.png
        DESTINATION share/icons/hicolor/48x48/apps RENAME larkwheel.png)
install(FILES ${PROJECT_SOURCE_DIR}/resources/images/LarkwheelSmall.png
        DESTINATION share/icons/hicolor/16x16/apps RENAME larkwheel.png)

install(CODE "
set(app \"\${CMAKE_INSTALL_PREFIX}/${LARKWHEEL_INSTALL_APPDIR}\")
set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
function(larkwheel_write_configured template placeholder value destination)
    file(READ \${template} text)
    string(REPLACE \${placeholder} \${value} text \"\${text}\")
    message(STATUS \"Installing: \${root}/\${destination}\")
    file(WRITE \${root}/\${destination} \"\${text}\")
endfunction()
file(MAKE_DIRECTORY \${root}/bin)
foreach(program larkwheel larkwheel-scheduler)
    if(EXISTS \${root}/${LARKWHEEL_INSTALL_APPDIR}/\${program})
        message(STATUS \"Installing: \${root}/bin/\${program}\")
        file(CREATE_LINK ../${LARKWHEEL_INSTALL_APPDIR}/\${program} \${root}/bin/\${program} SYMBOLIC)
    endif()
endforeach()
larkwheel_write_configured(${PROJECT_SOURCE_DIR}/resources/desktop/larkwheel.desktop.in
    @LARKWHEEL_PROGRAM@ \${app}/larkwheel share/applications/larkwheel.desktop)
larkwheel_write_configured(${PROJECT_SOURCE_DIR}/service/larkwheel-scheduler.service.in
    @LARKWHEEL_SCHEDULER@ \${app}/larkwheel-scheduler share/systemd/user/larkwheel-scheduler.service)
# The desktop learns the new file type from the database of the prefix's share/mime; where the tool
# is missing, the next session's update (or the package manager's) builds it.
find_program(update_mime_database update-mime-database)
if(update_mime_database)
    # Its note that a prefix outside XDG_DATA_DIRS is not searched is shown only with a failure.
    execute_process(COMMAND \${update_mime_database} \${root}/share/mime RESULT_VARIABLE failed
                    OUTPUT_QUIET ERROR_VARIABLE said)
    if(failed)
        message(WARNING \"update-mime-database \${root}/share/mime failed: \${said}\")
    endif()
endif()
")
