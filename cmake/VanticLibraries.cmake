# The tree's libraries in dependency order, each with its concerns in
# dependency order. cmake/CheckIncludeOrder.cmake holds every source and
# header to it, and README.md's "Libraries" section lists the same.
#
# vantic_library(<name> FOLDER <folder>
#   [INCLUDE <prefix>...]    headers under <folder>/include/<prefix>/ (default: <name>;
#                            "." for headers directly in <folder>/include)
#   [SOURCES <dir>...]       sources (and private headers) under <folder>/<dir>/ (default: src)
#   [TESTS <dir>...]         tests under <folder>/<dir>/ (default: tests)
#   [CONCERNS <concern>...]  the folders below each of those, in dependency order;
#                            a concern written +<concern> shares the rank of the
#                            one before it (the two include each other today)
#   [TARGETS <target>...]    the targets it builds (default: <name>)
#   [WX <target>...]         those of its targets that are drawn with wxWidgets;
#                            the others are headless
#   [HEADLESS]               no file of it includes a wx header (also said by
#                            TARGETS without WX)
#   [TESTING]                test doubles and fixtures: only tests, benchmarks,
#                            fuzz targets and other testing libraries include it
#   [USES_TESTING])          not a test folder, yet it may include testing libraries
#
# A file includes its own concern and earlier ones of its own library, and
# earlier libraries. A library without concerns keeps its files directly in
# its folders.

set(VANTIC_LIBRARIES "")
macro(vantic_library name)
  cmake_parse_arguments(_vl "HEADLESS;TESTING;USES_TESTING" "FOLDER" "INCLUDE;SOURCES;TESTS;CONCERNS;TARGETS;WX" ${ARGN})
  if(NOT _vl_FOLDER)
    message(FATAL_ERROR "vantic_library(${name}): no FOLDER")
  endif()
  # A keyword given an empty value ("") means none; a keyword left out, the default.
  foreach(_vl_field INCLUDE SOURCES TESTS TARGETS)
    if(_vl_field IN_LIST _vl_KEYWORDS_MISSING_VALUES)
      set(_vl_${_vl_field} "")
    elseif(NOT DEFINED _vl_${_vl_field})
      if(_vl_field STREQUAL "INCLUDE" OR _vl_field STREQUAL "TARGETS")
        set(_vl_${_vl_field} ${name})
      elseif(_vl_field STREQUAL "SOURCES")
        set(_vl_${_vl_field} src)
      else()
        set(_vl_${_vl_field} tests)
      endif()
    endif()
  endforeach()
  list(APPEND VANTIC_LIBRARIES ${name})
  foreach(_vl_field FOLDER INCLUDE SOURCES TESTS CONCERNS TARGETS WX HEADLESS TESTING USES_TESTING)
    set(VANTIC_LIBRARY_${name}_${_vl_field} "${_vl_${_vl_field}}")
  endforeach()
endmacro()

# The sources of the headless targets, one "<target> <file>" a line (or
# "MISSING <target>" for a target the build does not define), for the check.
function(vantic_write_headless_sources file)
  set(lines "")
  foreach(lib IN LISTS VANTIC_LIBRARIES)
    foreach(target IN LISTS VANTIC_LIBRARY_${lib}_TARGETS)
      if(target IN_LIST VANTIC_LIBRARY_${lib}_WX)
        continue()
      endif()
      if(NOT TARGET ${target})
        list(APPEND lines "MISSING ${target}")
        continue()
      endif()
      _vantic_target_sources(${target} sources)
      foreach(source IN LISTS sources)
        list(APPEND lines "${target} ${source}")
      endforeach()
    endforeach()
  endforeach()
  list(JOIN lines "\n" text)
  file(CONFIGURE OUTPUT "${file}" CONTENT "${text}\n" @ONLY)
endfunction()

# A target's own sources, absolute, with those of the object libraries it is made of.
function(_vantic_target_sources target out)
  set(result "")
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<TARGET_OBJECTS:([^>]+)>$")
        _vantic_target_sources(${CMAKE_MATCH_1} objects)
        list(APPEND result ${objects})
      elseif(NOT source MATCHES "^\\$<")
        if(NOT IS_ABSOLUTE "${source}")
          set(source "${dir}/${source}")
        endif()
        list(APPEND result "${source}")
      endif()
    endforeach()
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The base library's headless core.
vantic_library(zarn_core FOLDER externals/zarn INCLUDE zarn
  TARGETS zarn_core zarn_file_replace
  CONCERNS base text thread crypto io image os markup value settings model command property units store net
           update resource dsp domain)
# Compiled into the program: icons and help, found through the core's resource index.
vantic_library(vantic_resources FOLDER resources INCLUDE vantic/resources)
# The base library's SVG reader for its drawing, and its wx layer.
vantic_library(zarn_agg_svg FOLDER externals/zarn/aggsvg INCLUDE .)
# The build's drawing of the program's icon for an install, with that reader.
vantic_library(vantic_icon_render FOLDER resources/desktop INCLUDE "" SOURCES . TESTS "")
vantic_library(zarn_gui_wx FOLDER externals/zarn INCLUDE zarn/gui/wx SOURCES src/gui/wx TESTS tests/gui
  WX zarn_gui_wx
  CONCERNS core icons cache
           support popup drag scroll button text grid combo code menu bars tabs splitter chart dialog files
           values colours notify properties)

# The data store.
vantic_library(opalite5 FOLDER externals/opalite5)
vantic_library(opalite5_testing FOLDER externals/opalite5/testing INCLUDE opalite5/testing TESTS "" TESTING)

# Linux layers in place of Windows-only interfaces, one small target each.
vantic_library(platform_canbus FOLDER platform/canbus INCLUDE platform/can)
vantic_library(platform_canbus_testing FOLDER platform/canbus/testing INCLUDE platform/can TESTS "" TESTING)
vantic_library(platform_canlib FOLDER platform/canlib INCLUDE platform/vendor)
vantic_library(platform_pcanbasic FOLDER platform/pcanbasic INCLUDE platform/vendor)
vantic_library(platform_ftdi FOLDER platform/ftdi INCLUDE platform/ftdi platform/vendor)
vantic_library(platform_ftdi_testing FOLDER platform/ftdi/testing INCLUDE platform/ftdi TESTS "" TESTING)
vantic_library(platform_ports FOLDER platform/ports INCLUDE platform/ports)
vantic_library(platform_ports_testing FOLDER platform/ports/testing INCLUDE platform/ports SOURCES "" TESTS "" TESTING)
vantic_library(platform_usb FOLDER platform/usb INCLUDE platform/usb)
vantic_library(platform_usb_testing FOLDER platform/usb/testing INCLUDE platform/usb TESTS "" TESTING)
vantic_library(platform_devicewatch FOLDER platform/devicewatch INCLUDE platform/devicewatch)
vantic_library(platform_devicewatch_testing FOLDER platform/devicewatch/testing INCLUDE platform/devicewatch
  SOURCES "" TESTS "" TESTING)
vantic_library(platform_canports FOLDER platform/canports INCLUDE platform/canports)
vantic_library(platform_registry FOLDER platform/registry INCLUDE platform/registry)
vantic_library(platform_registry_testing FOLDER platform/registry/testing INCLUDE platform/registry TESTS ""
  TESTING)
vantic_library(platform_desktop FOLDER platform/desktop INCLUDE platform/desktop)
vantic_library(platform_desktop_testing FOLDER platform/desktop/testing INCLUDE platform/desktop SOURCES ""
  TESTS "" TESTING)
vantic_library(platform_fonts FOLDER platform/fonts INCLUDE platform/fonts)
vantic_library(platform_raster FOLDER platform/raster INCLUDE platform/raster)
vantic_library(platform_automation FOLDER platform/automation INCLUDE platform/automation)
vantic_library(platform_automation_testing FOLDER platform/automation/testing INCLUDE platform/automation
  TESTS "" TESTING)

# The base library's test doubles and fixtures; the wx test application keeps
# the registry in memory, so it comes after the platform layers.
vantic_library(zarn_testing FOLDER externals/zarn/testing INCLUDE zarn/testing TESTS ""
  TARGETS zarn_testing zarn_gui_testing WX zarn_gui_testing TESTING)

# The ECU library: the ZIN archive, then the values of the ECU object model
# (the values concern goes after archive), then the wire protocols (the
# definition root holds a protocol reference), then the object classes, the
# definition root and the typed values, which include each other; the
# installations of definition files last.
vantic_library(zarncom FOLDER externals/zarncom CONCERNS archive values protocol objects +definition +comtype +kinds +body calibration
  formula extension pins install)

# The ECU library's test doubles: a calibration held in memory, a user scalar
# the test sets.
vantic_library(zarncom_testing FOLDER externals/zarncom/testing INCLUDE zarncom/testing TESTS "" TESTING)

# The binding to the store.
vantic_library(opalite FOLDER opalite)

# The maths language: its headless core by concern, then the unit selector.
vantic_library(qmr FOLDER externals/qmr TARGETS qmr_core qmr_gui_wx WX qmr_gui_wx CONCERNS time grammar setupmaths legacy channels limits program stf logger sources units script access)
vantic_library(qmr_testing FOLDER externals/qmr/testing INCLUDE qmr/testing TESTS "" TESTING)

# The setup document.
vantic_library(setup FOLDER setup
  CONCERNS document +channels +sensors +displays +predefined +checks convert leds)

# The application's domains, each a headless model target and a wx view target.
vantic_library(channels FOLDER channels TARGETS channels channels_gui_wx WX channels_gui_wx
  CONCERNS model view tables lists pickers events filters pages logger)
vantic_library(can FOLDER can TARGETS can can_gui_wx WX can_gui_wx
  CONCERNS dbc records layout import view)
vantic_library(can_testing FOLDER can/testing INCLUDE can/testing TESTS "" TESTING)
vantic_library(screens FOLDER screens TARGETS screens screens_gui_wx WX screens_gui_wx
  CONCERNS format colours zoom gauges +pages +fonts +selection +tachos +charts +pictures +graphics +view +tags catalogue designviews library)
# The LED bar and the LED rules: over channels and screens, yet neither.
vantic_library(leds FOLDER leds TARGETS leds leds_gui_wx WX leds_gui_wx
  CONCERNS model rules copy view)
vantic_library(devices FOLDER devices TARGETS devices devices_gui_wx WX devices_gui_wx
  CONCERNS base transport drivers factories service detect tasks controller telemetry gui)
vantic_library(devices_testing FOLDER devices/testing INCLUDE devices/testing SOURCES "" TESTS "" TESTING)
vantic_library(devices_simdisplay FOLDER devices/simdisplay INCLUDE devices/simdisplay SOURCES src runner
  TARGETS devices_simdisplay devices_simdisplay_runner TESTING)
vantic_library(export FOLDER export
  CONCERNS fonts records texts writer locked pipeline kinds checks exchange)
vantic_library(tracks FOLDER tracks TARGETS tracks tracks_gui_wx WX tracks_gui_wx
  CONCERNS model tasks view)
# The display simulator's host link: over devices, channels, CAN and screens.
vantic_library(simulator FOLDER simulator TARGETS simulator simulator_gui_wx WX simulator_gui_wx
  CONCERNS link device host view)
vantic_library(simulator_testing FOLDER simulator/testing INCLUDE simulator/testing SOURCES src TESTS ""
  TARGETS simulator_testing simulator_fake_host TESTING)

# The program.
vantic_library(app FOLDER app INCLUDE ""
  TARGETS vantic_app_core vantic_app_settings vantic_app vantic_program VanticStudio
  WX vantic_app vantic_program VanticStudio
  CONCERNS drop platform document help log settings actions startup audit
           files +panels +setuptab +channels +can +logic +design +events +pdu +timers +logger +graphics +export +simulator +checks +configure +frame
           +fonts
           automation
           main)

# Benchmarks and fuzz targets, by the library they measure or the reader they drive.
vantic_library(bench FOLDER bench INCLUDE "" SOURCES . TESTS "" TARGETS "" USES_TESTING
  CONCERNS support core gui store zarncom qmr setup channels can screens leds devices export tracks simulator app)
vantic_library(fuzz FOLDER fuzz INCLUDE "" SOURCES . TESTS "" TARGETS "" HEADLESS USES_TESTING
  CONCERNS support io image os markup value settings model property net domain gui store zarncom platform opalite qmr setup channels
           can screens leds export devices tracks simulator app)
