# The library of the public API (include/vrp/, src/api/).
file(GLOB vrp_sources_api CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/api/*.cpp)
if(VRP_SANITIZE OR VRP_TSAN)
  # With the sanitizers, a static library of the API over the programs' own
  # objects, for its tests: the shared library's second compilation of the
  # solver would only cost time there.
  add_library(vrp_bibliotheque STATIC ${vrp_sources_api})
  target_include_directories(vrp_bibliotheque PUBLIC ${PROJECT_SOURCE_DIR}/include)
  target_link_libraries(vrp_bibliotheque PUBLIC vrp_lancement)
  return()
endif()

# The public API (include/vrp/, src/api/): the shared library libvrp, which
# holds the whole solver and exports the API alone. The solver's files are
# compiled for it a second time, position-independent, their symbols hidden
# and bound within the library, so that the programs keep the code they have
# without a library. A shared library reaches thread-local data (the run's
# state, which the kernels read on every call) through a call per function
# unless it takes the initial-exec model: the library does, and so costs no
# more than a program, its thread-local block then taken from the process's
# static TLS, where glibc keeps room (about 1.7 KB) for the libraries loaded
# late; the generator, 1.2 KB, is kept on the heap there, to keep the block
# within about 500 bytes. No -march: the package runs on any x86-64.
set(vrp_sources_bibliotheque ${vrp_sources_api})
foreach(nom model tsp vrp cycle1 cycle2 pipeline formats lancement)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${nom}/*.cpp)
  list(APPEND vrp_sources_bibliotheque ${sources})
endforeach()
add_library(vrp_bibliotheque SHARED ${vrp_sources_bibliotheque})
target_include_directories(vrp_bibliotheque
  PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
  PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_features(vrp_bibliotheque PUBLIC cxx_std_20)
target_compile_definitions(vrp_bibliotheque PRIVATE VRP_VERSION="${PROJECT_VERSION}"
  $<$<BOOL:${VRP_STD_RAND}>:VRP_STD_RAND> $<$<BOOL:${VRP_SCALAIRE}>:VRP_SCALAIRE>)
target_compile_options(vrp_bibliotheque PRIVATE -fno-semantic-interposition -ftls-model=initial-exec)
target_compile_definitions(vrp_bibliotheque PRIVATE VRP_GENERATEUR_SUR_LE_TAS)
target_link_libraries(vrp_bibliotheque PRIVATE nlohmann_json::nlohmann_json)
# The API exported alone, and every symbol resolved within the library or the system's.
target_link_options(vrp_bibliotheque PRIVATE -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/exportations.map
  -Wl,--no-undefined)
set_target_properties(vrp_bibliotheque PROPERTIES LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/exportations.map)
set_target_properties(vrp_bibliotheque PROPERTIES OUTPUT_NAME vrp EXPORT_NAME vrp
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
  POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
add_library(vrp::vrp ALIAS vrp_bibliotheque)
