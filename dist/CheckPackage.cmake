# Unpacks the Windows zip and checks that it carries what a module author needs: the programs
# (stripped), Modules.txt naming where each part of the kit is, the public header, the guide and the
# sample's source as in the source tree; then builds the sample from the unpacked header with the
# mingw-w64 line of the zip's own BUILD.txt, checks the module's exports and runs the zip's
# ridav.exe check on it (RUNNER: wine, through ctest's emulator).
#
#   cmake -DZIP=... -DPACKAGE_NAME=... -DSOURCE_DIR=... -DWORK_DIR=... -DMINGW_PREFIX=...
#         -DOBJDUMP=... -DRUNNER=... -P CheckPackage.cmake
cmake_minimum_required(VERSION 3.25)

string(REGEX MATCH "win(64|32)$" preset "${PACKAGE_NAME}")
if(NOT EXISTS "${ZIP}")
  message(FATAL_ERROR "no package zip at ${ZIP}: build it first with "
                      "cmake --build --preset ${preset} --target package-zip")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${ZIP}" WORKING_DIRECTORY "${WORK_DIR}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${ZIP} does not unpack")
endif()
set(root "${WORK_DIR}/${PACKAGE_NAME}")

# Exactly these files, under the package's own folder.
set(kit include/moxParameterAPI.h docs/modules.md samples/moxsample/moxsample.c samples/moxsample/BUILD.txt)
set(expected Modules.txt RidavEROZivizi.exe ridav.exe ${kit})
list(SORT expected)
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${WORK_DIR}" "${WORK_DIR}/*")
list(TRANSFORM expected PREPEND "${PACKAGE_NAME}/" OUTPUT_VARIABLE expected_paths)
list(SORT found)
if(NOT found STREQUAL expected_paths)
  string(REPLACE ";" "\n  " found_lines "${found}")
  string(REPLACE ";" "\n  " expected_lines "${expected_paths}")
  message(FATAL_ERROR "the zip holds\n  ${found_lines}\nnot\n  ${expected_lines}")
endif()

foreach(file IN LISTS kit)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${root}/${file}" "${SOURCE_DIR}/${file}"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${file} in the zip differs from the source tree's: build the zip again with "
                        "cmake --build --preset ${preset} --target package-zip")
  endif()
endforeach()

foreach(program RidavEROZivizi.exe ridav.exe)
  execute_process(COMMAND ${OBJDUMP} -h "${root}/${program}" OUTPUT_VARIABLE sections RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR sections MATCHES "\\.debug_")
    message(FATAL_ERROR "${program} in the zip is not a stripped program")
  endif()
endforeach()

# Modules.txt names every part of the kit as Windows writes paths, and this architecture's two
# build lines of BUILD.txt.
file(READ "${root}/Modules.txt" modules_text)
foreach(file IN LISTS kit)
  string(REPLACE "/" "\\" windows_path "${file}")
  string(FIND "${modules_text}" "${windows_path}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Modules.txt does not say where ${windows_path} is")
  endif()
endforeach()
file(STRINGS "${root}/samples/moxsample/BUILD.txt" mingw_line REGEX "^${MINGW_PREFIX} ")
list(LENGTH mingw_line mingw_lines)
if(NOT mingw_lines EQUAL 1)
  message(FATAL_ERROR "BUILD.txt has ${mingw_lines} lines for ${MINGW_PREFIX}, not one")
endif()
file(STRINGS "${root}/samples/moxsample/BUILD.txt" msvc_lines REGEX "^cl ")
set(listed FALSE)
foreach(line IN LISTS mingw_line msvc_lines)
  string(FIND "${modules_text}" "${line}" at)
  if(NOT at EQUAL -1)
    set(listed TRUE)
  endif()
endforeach()
string(FIND "${modules_text}" "${mingw_line}" at)
if(at EQUAL -1 OR NOT listed)
  message(FATAL_ERROR "Modules.txt does not repeat the build lines of BUILD.txt")
endif()

# The sample builds from the unpacked header alone, without a warning, with the line as written.
separate_arguments(command UNIX_COMMAND "${mingw_line}")
execute_process(COMMAND ${command} WORKING_DIRECTORY "${root}/samples/moxsample"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
  message(FATAL_ERROR "the sample does not build cleanly from the zip with\n  ${mingw_line}\n${output}")
endif()
set(module "${root}/samples/moxsample/moxsample.dll")
execute_process(COMMAND ${OBJDUMP} -p "${module}" OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${module} failed")
endif()
string(REGEX REPLACE ".*\\[Ordinal/Name Pointer\\] Table\n" "" export_table "${dump}")
string(FIND "${export_table}" "\n\n" table_end)
string(SUBSTRING "${export_table}" 0 ${table_end} export_table)
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" entries "${export_table}")
list(TRANSFORM entries REPLACE "\\[ *[0-9]+\\] " "")
set(exports CreateObject GetHandlerProperty2 GetMethodProperty GetModuleProp GetNumberOfFormats GetNumberOfMethods)
if(NOT entries STREQUAL exports)
  message(FATAL_ERROR "the sample built from the zip exports \"${entries}\", not \"${exports}\"")
endif()

# The module built from the kit keeps the contract, as the zip's own ridav.exe checks it.
execute_process(COMMAND ${RUNNER} "${root}/ridav.exe" check moxsample.dll
                WORKING_DIRECTORY "${root}/samples/moxsample"
                RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT result EQUAL 0 OR NOT report MATCHES "checks passed, 0 failed")
  message(FATAL_ERROR "ridav.exe check moxsample.dll, of the sample built from the zip:\n${report}")
endif()
message(STATUS "${ZIP}: the programs, Modules.txt and the module kit; the sample builds from it "
               "and passes ridav.exe check")
