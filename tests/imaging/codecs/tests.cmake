grabbo_test(test_codecs unit
  SOURCES imaging/codecs/test_tga_codec.cpp imaging/codecs/test_pcx_codec.cpp imaging/codecs/test_wbmp_codec.cpp
  LIBS grabbo-codecs)
grabbo_test(test_png_kit unit
  SOURCES imaging/codecs/test_png_kit.cpp
  LIBS grabbo-imaging mpng-core)
add_dependencies(test_png_kit mpng tlpsdload)
grabbo_test(test_psd unit
  SOURCES imaging/codecs/test_psd.cpp
  LIBS grabbo-imaging tlpsdload-core)
add_dependencies(test_psd tlpsdload)
grabbo_test(test_format_modules offscreen
  SOURCES imaging/codecs/test_format_modules.cpp
  LIBS grabbo-imaging mpng-core)
add_dependencies(test_format_modules mpng tlpsdload)
