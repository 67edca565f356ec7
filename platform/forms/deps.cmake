# The printer object prints through Qt's printing support (CUPS).
target_link_libraries(platform-forms PUBLIC Qt6::PrintSupport)
