# Fails when a folder of src includes from a folder it must not depend on: the dialogs, the tray
# component and the shared window helpers know the main window only through what it hands them.
# Run as: cmake -DSOURCE_DIR=<src> -P layering.cmake
set(rules
    "dialogs:app/"
    "tray:app/|dialogs/"
    "ui:app/|dialogs/|tray/"
    "data:app/|dialogs/|tray/|ui/")
set(faults "")
foreach(rule IN LISTS rules)
    string(REPLACE ":" ";" parts "${rule}")
    list(GET parts 0 folder)
    list(GET parts 1 forbidden)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(file IN LISTS files)
        file(STRINGS "${file}" includes REGEX "^#include \"(${forbidden})")
        foreach(include IN LISTS includes)
            file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
            string(APPEND faults "\n  ${name}: ${include}")
        endforeach()
    endforeach()
endforeach()
if(faults)
    message(FATAL_ERROR "includes against the layering:${faults}")
endif()
