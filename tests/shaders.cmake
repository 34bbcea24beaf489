# The GLSL sources and the snapshot renderer.
velmora_test(shader_program_tests gengine/ShaderProgramsTest.cpp)
