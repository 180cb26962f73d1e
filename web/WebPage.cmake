# The game as a web page: build/web-page/app/metrocab.html with its .js, .wasm and .data
# (the track data and the interface fonts cut down to the game's characters), the web app
# manifest, icons and the service worker, and a brotli and a gzip copy of every file.
set(METRO_WEB_DIR ${PROJECT_SOURCE_DIR}/web)
set(METRO_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Folder of the DejaVu fonts")
set(metro_fonts DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSans-Oblique.ttf DejaVuSans-BoldOblique.ttf)
set(metro_font_out ${CMAKE_CURRENT_BINARY_DIR}/fonts)
set(metro_font_files)
foreach(font ${metro_fonts})
  list(APPEND metro_font_files ${metro_font_out}/${font})
endforeach()
file(GLOB_RECURSE metro_text_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/content/*.cpp ${PROJECT_SOURCE_DIR}/menu/*.cpp ${PROJECT_SOURCE_DIR}/ride/*.cpp
     ${PROJECT_SOURCE_DIR}/rules/*.cpp ${PROJECT_SOURCE_DIR}/data/*.json)
add_custom_command(
  OUTPUT ${metro_font_files}
  COMMAND ${METRO_WEB_DIR}/subset-fonts.sh ${PROJECT_SOURCE_DIR} ${METRO_FONT_DIR} ${metro_font_out} ${metro_fonts}
  DEPENDS ${METRO_WEB_DIR}/subset-fonts.sh ${metro_text_sources}
  COMMENT "Cutting the fonts down to the game's characters"
  VERBATIM)
add_custom_target(metrocab_web_fonts DEPENDS ${metro_font_files})

add_executable(metrocab metrocab_web.cpp WebTestProbe.cpp)
set_target_properties(metrocab PROPERTIES SUFFIX ".html")
target_link_libraries(metrocab PRIVATE metro_app_common metro_content engine_gl engine_openal engine_web
                                       engine_stb)
add_dependencies(metrocab metrocab_web_fonts)
file(GLOB_RECURSE metro_data_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*)
# SHELL: keeps CMake from merging the repeated option.
set(metro_preload "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/data@/data"
                  "SHELL:--preload-file ${metro_font_out}@/fonts")
target_link_options(metrocab PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXPORTED_FUNCTIONS=_main,_metrocab_page_hidden,_metrocab_query
  -sEXPORTED_RUNTIME_METHODS=FS,ccall
  -sMINIFY_HTML=0 --shell-file ${METRO_WEB_DIR}/shell.html --pre-js ${METRO_WEB_DIR}/pre.js
  ${metro_preload})
set_property(TARGET metrocab APPEND PROPERTY LINK_DEPENDS
             ${METRO_WEB_DIR}/shell.html ${METRO_WEB_DIR}/pre.js ${metro_data_files} ${metro_font_files})
metro_warnings(metrocab)

# Beside the page: what a phone needs to install it and play offline, stamped with the
# build's files so that a new build replaces the offline copy; then the compressed copies.
add_custom_command(TARGET metrocab POST_BUILD
  COMMAND ${METRO_WEB_DIR}/finish-page.sh ${METRO_WEB_DIR} $<TARGET_FILE_DIR:metrocab>
  COMMENT "Adding the manifest, icons, service worker and compressed copies to the page"
  VERBATIM)
