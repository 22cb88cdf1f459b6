# Desktop integration: the program, its desktop entry, icons and AppStream
# metadata, installed in the places GNUInstallDirs and freedesktop.org give
# them. One reverse-DNS id names the desktop entry, the metadata and the
# icon; the program reads the same id from here.
set(PR_APP_ID ru.example.PrepressReference)
# What Qt's xcb backend writes as the WM_CLASS class: the application name.
set(PR_APP_NAME prepress-reference)
set(PR_EXECUTABLE_NAME prepress-reference)
set_target_properties(prepress-reference PROPERTIES OUTPUT_NAME ${PR_EXECUTABLE_NAME})

set(PR_DATA_DIR ${CMAKE_CURRENT_SOURCE_DIR}/data)
set(PR_GENERATED_DATA_DIR ${CMAKE_CURRENT_BINARY_DIR}/data)
set(PR_ICON_SIZES 16 32 48)

set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/platform/app_identity.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS PR_APP_ID="${PR_APP_ID}" PR_APP_NAME="${PR_APP_NAME}")

# The settings may hold characters that mean something to XML.
function(pr_xml_escape out value)
    string(REPLACE "&" "&amp;" value "${value}")
    string(REPLACE "<" "&lt;" value "${value}")
    string(REPLACE ">" "&gt;" value "${value}")
    string(REPLACE "\"" "&quot;" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()
pr_xml_escape(PR_COMPANY_NAME_XML "${PR_COMPANY_NAME}")
pr_xml_escape(PR_SITE_ADDRESS_XML "${PR_SITE_ADDRESS}")

set(PR_DESKTOP_FILE ${PR_GENERATED_DATA_DIR}/${PR_APP_ID}.desktop)
set(PR_METAINFO_FILE ${PR_GENERATED_DATA_DIR}/${PR_APP_ID}.metainfo.xml)
configure_file(${PR_DATA_DIR}/${PR_APP_ID}.desktop.in ${PR_DESKTOP_FILE} @ONLY)
configure_file(${PR_DATA_DIR}/${PR_APP_ID}.metainfo.xml.in ${PR_METAINFO_FILE} @ONLY)

# The window icon is carried inside the program, so that it shows even when
# the program runs from the build tree.
set(PR_ICON_FILES)
foreach(size IN LISTS PR_ICON_SIZES)
    list(APPEND PR_ICON_FILES data/icons/hicolor/${size}x${size}/apps/${PR_APP_ID}.png)
endforeach()
qt_add_resources(prepress_core app_icon
    PREFIX /icons
    BASE data/icons/hicolor
    FILES ${PR_ICON_FILES})

install(TARGETS prepress-reference RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PR_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PR_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS PR_ICON_SIZES)
    install(FILES ${PR_DATA_DIR}/icons/hicolor/${size}x${size}/apps/${PR_APP_ID}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PR_DATA_DIR}/icons/${PR_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
