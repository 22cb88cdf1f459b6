# A Debian package of what cmake --install puts under /usr. dpkg-shlibdeps
# finds the Qt libraries; the rest is what the program loads or calls by name.
set(PR_PACKAGE_MAINTAINER "Prepress Reference maintainers <${PR_SALES_EMAIL}>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PR_EXECUTABLE_NAME})
set(CPACK_PACKAGE_VENDOR "${PR_COMPANY_NAME}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Prepress reference of a newspaper and magazine printing house")
set(CPACK_PACKAGE_DESCRIPTION
"Справочная система по допечатной подготовке: the technical conditions that a
print-ready PDF file has to meet for a chosen roll press, roll width and
product format, shown on a schematic of the page with help on each element,
and prepress-check, which checks PDF files against those conditions.
The program is in Russian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PR_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PR_SITE_ADDRESS}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded or run by name, so dpkg-shlibdeps cannot see them: the X11 platform
# plugin, the Wine fonts the window's texts use, DejaVu Sans that replaces
# them when their files are damaged, the desktop opener and Ghostscript,
# which the PDF check runs to render pages.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-wine, fonts-dejavu-core, xdg-utils, ghostscript")

include(CPack)
