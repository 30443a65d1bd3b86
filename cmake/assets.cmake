# Texts the window carries, made at build time into the build tree: the
# licence in both languages, and the component notices from the copyright
# files of the packages the Windows build links from.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ZV_GENERATED ${CMAKE_BINARY_DIR}/generated)

foreach(lang en uk)
  string(TOUPPER ${lang} upper)
  string(SUBSTRING ${upper} 0 1 first)
  string(SUBSTRING ${lang} 1 1 second)
  add_custom_command(OUTPUT ${ZV_GENERATED}/licence_${lang}.inc
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/embed_text.py
            ${CMAKE_SOURCE_DIR}/assets/licence-${lang}.txt ${ZV_GENERATED}/licence_${lang}.inc kLicence${first}${second}
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/embed_text.py ${CMAKE_SOURCE_DIR}/assets/licence-${lang}.txt
    COMMENT "Embedding the ${lang} licence")
endforeach()

set(ZV_NOTICE_SOURCES
  ${CMAKE_SOURCE_DIR}/third_party/imgui/debian/copyright
  /usr/share/doc/mingw-w64-x86-64-dev/copyright
  /usr/share/doc/gcc-mingw-w64-base/copyright)
add_custom_command(OUTPUT ${ZV_GENERATED}/notices.inc
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/notices.py generate ${ZV_GENERATED}/notices.inc
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/notices.py ${ZV_NOTICE_SOURCES}
  COMMENT "Making the component notices")

target_sources(zv_gui PRIVATE ${ZV_GENERATED}/licence_en.inc ${ZV_GENERATED}/licence_uk.inc ${ZV_GENERATED}/notices.inc)
target_include_directories(zv_gui PRIVATE ${ZV_GENERATED})
