# The asset generator: what it writes, that it writes the same bytes every
# time, and that the build's run folder holds its current output.
velmora_test(asset_tests tools/AssetGenTest.cpp)
target_compile_definitions(asset_tests PRIVATE VELMORA_ASSETGEN="$<TARGET_FILE:velmora_assetgen>")
add_dependencies(asset_tests velmora_assetgen assets)
# The texel-to-sphere mapping the generator paints with, checked against
# what gluSphere really emits.
find_package(Threads REQUIRED)
target_sources(asset_tests PRIVATE
  ${PROJECT_SOURCE_DIR}/tools/assetgen/SphereMap.cpp
  ${PROJECT_SOURCE_DIR}/tools/assetgen/Image.cpp
  ${PROJECT_SOURCE_DIR}/tools/assetgen/RowWorkers.cpp)
target_include_directories(asset_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools/assetgen)
target_link_libraries(asset_tests PRIVATE Threads::Threads)
