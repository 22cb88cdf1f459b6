# The printing house's own values. They are build-time settings only: the
# program reads no file, environment or command line at run time.
set(PR_COMPANY_NAME "АО «Типография Пример»" CACHE STRING "Company name with its legal form")
set(PR_SALES_PHONES "(495) 123-45-67, 123-45-68, 123-45-69" CACHE STRING "Sales telephones")
set(PR_FAX_NUMBER "(495) 123-45-70" CACHE STRING "Fax number")
set(PR_SALES_EMAIL "sales@example.ru" CACHE STRING "Sales e-mail address")
set(PR_SITE_ADDRESS "https://www.example.ru" CACHE STRING "Web site address, with its scheme")

# Escape each value into a C++ string literal, so that no value can change
# the meaning of the generated source.
function(pr_cxx_literal out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    string(REPLACE "\r" "\\r" value "${value}")
    string(REPLACE "?" "\\?" value "${value}")
    set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

pr_cxx_literal(PR_COMPANY_NAME_LITERAL "${PR_COMPANY_NAME}")
pr_cxx_literal(PR_SALES_PHONES_LITERAL "${PR_SALES_PHONES}")
pr_cxx_literal(PR_FAX_NUMBER_LITERAL "${PR_FAX_NUMBER}")
pr_cxx_literal(PR_SALES_EMAIL_LITERAL "${PR_SALES_EMAIL}")
pr_cxx_literal(PR_SITE_ADDRESS_LITERAL "${PR_SITE_ADDRESS}")

set(PR_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/settings.h.in ${PR_GENERATED_DIR}/settings.h @ONLY)
