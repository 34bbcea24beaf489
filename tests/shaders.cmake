# The GLSL sources and the snapshot renderer.
velmora_test(shader_program_tests gengine/ShaderProgramsTest.cpp)
velmora_test(snapshot_tests tools/SnapshotTest.cpp)
target_compile_definitions(snapshot_tests PRIVATE VELMORA_SNAPSHOT="$<TARGET_FILE:velmora_snapshot>")
add_dependencies(snapshot_tests velmora_snapshot assets)
