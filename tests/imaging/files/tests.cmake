# The picture files: the PicSave kit, the forms loader, LoadPic and SavePic.
# libEMF (an independent EMF writer) exports drawing functions under the drawing layer's names,
# so its fixture is a program of its own that the tests run.
find_library(LIBEMF_LIBRARY EMF REQUIRED)
add_executable(libemf-fixture imaging/files/LibEmfFixture.cpp)
target_link_libraries(libemf-fixture PRIVATE ${LIBEMF_LIBRARY})

grabbo_test(test_picsave_kit offscreen
  SOURCES imaging/files/test_picsave_kit.cpp
  LIBS grabbo-imaging picsave-core)
target_compile_definitions(test_picsave_kit PRIVATE GRABBO_LIBEMF_FIXTURE="$<TARGET_FILE:libemf-fixture>")
add_dependencies(test_picsave_kit PicSave libemf-fixture)

grabbo_test(test_picture_files offscreen
  SOURCES imaging/files/test_picture_files.cpp
  LIBS grabbo-imaging)
add_dependencies(test_picture_files PicSave mpng tlpsdload)

# The metafile player through the kit's core: WMF and EMF written record by record.
grabbo_test(test_metafile_player offscreen
  SOURCES imaging/files/test_metafile_player.cpp
  LIBS grabbo-imaging picsave-core)

grabbo_test(test_failed_writes offscreen
  SOURCES imaging/files/test_failed_writes.cpp
  LIBS grabbo-imaging)
add_dependencies(test_failed_writes PicSave mpng)
