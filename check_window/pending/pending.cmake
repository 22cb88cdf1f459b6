# FIXME: temporary. Stand-ins for the parts of the check that are written on
# other branches (the conditions of a selection, the check itself, the page
# drawing), each compiled only while no other source defines it. Remove this
# folder and its include in the top CMakeLists.txt once they are merged.
file(GLOB_RECURSE pr_pending_scan CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/layout_rules/*.cpp ${PROJECT_SOURCE_DIR}/pdf_check/*.cpp)
set(pr_defines "")
foreach(source IN LISTS pr_pending_scan)
    file(READ ${source} text)
    string(APPEND pr_defines "${text}\n")
endforeach()

set(pr_pending "")
if(NOT pr_defines MATCHES "Conditions[ \t\r\n]+(layout_rules::)?conditionsOf[ \t]*\\(")
    list(APPEND pr_pending conditions)
endif()
if(NOT pr_defines MATCHES "Report[ \t\r\n]+(pdf_check::)?check[ \t]*\\(")
    list(APPEND pr_pending engine)
endif()
if(NOT pr_defines MATCHES "bool[ \t\r\n]+(pdf_check::)?renderRgb[ \t]*\\(")
    list(APPEND pr_pending render)
endif()
foreach(part IN LISTS pr_pending)
    target_sources(pdf_check PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pending_${part}.cpp)
    string(TOUPPER ${part} upper)
    target_compile_definitions(pdf_check PUBLIC PR_PENDING_${upper})
endforeach()
if(pr_pending)
    message(STATUS "Stand-ins compiled for: ${pr_pending}")
endif()
