grabbo_test(test_colors unit
  SOURCES imaging/colors/test_cpal8bpp.cpp imaging/colors/test_dither.cpp imaging/colors/test_gif.cpp
  LIBS grabbo-imaging gif)
grabbo_test(test_frmoutput offscreen
  SOURCES imaging/colors/test_frmoutput.cpp
  LIBS grabbo-imaging gif)
add_dependencies(test_frmoutput mpng PicSave)
