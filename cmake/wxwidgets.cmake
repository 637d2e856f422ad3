# wxWidgets as imported targets. wx::base is all the model may use (strings,
# string arrays, formatting, threads); window classes come only with the GUI.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS base)

add_library(wx_base INTERFACE)
add_library(wx::base ALIAS wx_base)
target_include_directories(wx_base SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(wx_base INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(wx_base INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(wx_base INTERFACE ${wxWidgets_LIBRARIES})
