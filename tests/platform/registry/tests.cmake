add_executable(reg_writer platform/registry/reg_writer.cpp)
target_link_libraries(reg_writer PRIVATE platform-registry platform-runtime)
grabbo_test(test_registry_store unit SOURCES platform/registry/test_registry_store.cpp
  LIBS platform-registry platform-runtime)
target_compile_definitions(test_registry_store PRIVATE REG_WRITER="$<TARGET_FILE:reg_writer>")
add_dependencies(test_registry_store reg_writer)
