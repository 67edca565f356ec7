# The Debian 12 packages Grabbo needs, by purpose. Sourced by the other scripts.
# To build and run:
GRABBO_RUN_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  libx11-dev libxcb1-dev libxext-dev libxfixes-dev libxtst-dev
  libasound2-dev libsndfile1-dev libpng-dev zlib1g-dev libjpeg62-turbo-dev
  fonts-liberation xdg-utils
)
# To test (on top of the above): the X server and window manager of the x11 tests, the tools
# that drive them, the independent readers and writers the tests cross-check files with
# (ImageMagick's extra coders hold its WMF reader, on libwmf, which the metafile player is
# compared with; emf2svg and libEMF check and write EMF files; gsettings with the desktop
# schemas keeps the wallpaper setting the tests read back).
GRABBO_TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb openbox xdotool x11-utils x11-xkb-utils xclip libxrandr-dev
  imagemagick libmagick++-dev libgif-dev giflib-tools
  libmagickcore-6.q16-6-extra
  clang-14 libfuzzer-14-dev libclang-rt-14-dev
  emf2svg libemf-dev
  poppler-utils cups cups-client
  mate-backgrounds
  libglib2.0-bin gsettings-desktop-schemas
)
