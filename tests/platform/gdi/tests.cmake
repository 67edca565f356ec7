grabbo_test(test_gdi unit
  SOURCES platform/gdi/test_gdi_core.cpp platform/gdi/test_gdi_blit.cpp platform/gdi/test_gdi_draw.cpp
          platform/gdi/test_gdi_user.cpp platform/gdi/test_gdi_share.cpp platform/gdi/test_gdi_space.cpp
  LIBS platform-runtime platform-gdi)
