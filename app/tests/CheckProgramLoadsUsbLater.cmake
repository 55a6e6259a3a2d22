# cmake -DPROGRAM=<executable> -DREADELF=<readelf> -P CheckProgramLoadsUsbLater.cmake
#
# Fails when the program's dynamic section names libusb or libftdi: both are
# loaded when first used, so that the program starts without them and only
# the USB displays and FTDI adapters are missing.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED PROGRAM OR NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "CheckProgramLoadsUsbLater: the program \"${PROGRAM}\" does not exist")
endif()
if(NOT READELF)
  message(FATAL_ERROR "CheckProgramLoadsUsbLater: no readelf to read the program with (binutils)")
endif()
execute_process(COMMAND "${READELF}" -d "${PROGRAM}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE status
                ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "CheckProgramLoadsUsbLater: readelf failed (${status}): ${errors}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" needed "${dynamic}")
if(NOT needed)
  message(FATAL_ERROR "CheckProgramLoadsUsbLater: no NEEDED entries in ${PROGRAM}: not a dynamic program?")
endif()
set(failures "")
foreach(line IN LISTS needed)
  if(line MATCHES "libusb|libftdi")
    list(APPEND failures "${line}")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The program is linked with libraries it must load when first used:\n  ${text}")
endif()
list(LENGTH needed count)
message(STATUS "Program links ${count} libraries, neither libusb nor libftdi")
