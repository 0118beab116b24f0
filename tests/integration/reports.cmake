# Sample reports of every format, checked by real readers: Python's csv and
# zipfile, unzip, LibreOffice Calc with openpyxl, qpdf and poppler.

add_executable(report_sample_files ${CMAKE_CURRENT_LIST_DIR}/report_sample_files.cpp)
target_link_libraries(report_sample_files PRIVATE korvane_reports korvane_core korvane_i18n)

# Debian's interpreter, because the checker uses Debian's python3-openpyxl.
find_program(KORVANE_SYSTEM_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(KORVANE_SYSTEM_PYTHON3 NAMES python3)

set(KORVANE_REPORT_SAMPLES ${CMAKE_CURRENT_BINARY_DIR}/report-samples)

add_test(NAME reports_write_samples COMMAND report_sample_files ${KORVANE_REPORT_SAMPLES})
set_tests_properties(reports_write_samples PROPERTIES FIXTURES_SETUP report_samples LABELS integration)

foreach(kind csv table text zip calc pdf)
  add_test(NAME reports_check_${kind}
           COMMAND ${KORVANE_SYSTEM_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/check_reports.py ${kind} ${KORVANE_REPORT_SAMPLES})
  set_tests_properties(reports_check_${kind} PROPERTIES
                       FIXTURES_REQUIRED report_samples SKIP_RETURN_CODE 77 LABELS integration TIMEOUT 600)
endforeach()
