# Runs the probe (through the emulator, if any) and checks its exit status and both streams:
# exactly "Error: <description>\n" on the standard error stream, nothing on the standard output.
# cmake -DEMULATOR=... -DPROBE=... -P error_report_check.cmake
execute_process(COMMAND ${EMULATOR} ${PROBE}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(expected "Error: окно не открылось: no display\n")
if(NOT status EQUAL 1)
  message(FATAL_ERROR "exit status ${status}, expected 1")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "standard output not empty: [${out}]")
endif()
if(NOT err STREQUAL expected)
  message(FATAL_ERROR "standard error: [${err}], expected [${expected}]")
endif()
