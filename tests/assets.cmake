# The asset generator: what it writes, that it writes the same bytes every
# time, and that the build's run folder holds its current output.
velmora_test(asset_tests tools/AssetGenTest.cpp)
target_compile_definitions(asset_tests PRIVATE VELMORA_ASSETGEN="$<TARGET_FILE:velmora_assetgen>")
add_dependencies(asset_tests velmora_assetgen assets)
