# Precompiled Qt headers. Each kind of target gets one, made once in a small
# target of its own and reused by every library or program of that kind:
# GCC takes a precompiled header only where it was made with the same code
# model (-fPIC for libraries, -fPIE for programs) and the same macros, and
# the core must not see QtWidgets. scripts/lint checks without them, so a
# missing #include still fails there.
option(KALVO_PCH "Precompile the Qt headers once per kind of target" ON)

set(_kalvo_pch_core_headers
    <QByteArray> <QColor> <QDateTime> <QDir> <QFile> <QHash> <QImage> <QList> <QMap> <QObject> <QPainter>
    <QRegularExpression> <QString> <QStringList> <QVariant> <memory> <vector>)
set(_kalvo_pch_widgets_headers
    ${_kalvo_pch_core_headers} <QAction> <QApplication> <QBoxLayout> <QCheckBox> <QComboBox> <QDialog> <QKeyEvent>
    <QLabel> <QLineEdit> <QMenu> <QPushButton> <QWidget>)

# kalvo_pch_<layer>_<kind>: layer core (Qt Core and Gui) or widgets; kind
# lib (a static library), exe (a program) or test (a program with Qt Test).
function(_kalvo_pch_provider layer kind)
  set(_name kalvo_pch_${layer}_${kind})
  if(TARGET ${_name})
    return()
  endif()
  set(_src ${CMAKE_BINARY_DIR}/kalvo_pch/${_name}.cpp)
  set(_qt Qt6::Core Qt6::Gui)
  if(layer STREQUAL "widgets")
    list(APPEND _qt Qt6::Widgets)
  endif()
  set(_headers ${_kalvo_pch_${layer}_headers})
  if(kind STREQUAL "lib")
    file(CONFIGURE OUTPUT ${_src} CONTENT "// The precompiled headers of ${_name}.\n")
    add_library(${_name} STATIC ${_src})
  else()
    file(CONFIGURE OUTPUT ${_src} CONTENT "int main() { return 0; }\n")
    add_executable(${_name} ${_src})
    if(kind STREQUAL "test")
      list(APPEND _qt Qt6::Test)
      list(APPEND _headers <QtTest>)
    endif()
  endif()
  set_target_properties(${_name} PROPERTIES AUTOMOC OFF EXCLUDE_FROM_ALL ON)
  kalvo_warnings(${_name})
  target_link_libraries(${_name} PRIVATE ${_qt})
  target_precompile_headers(${_name} PRIVATE ${_headers})
endfunction()

# Gives `target` the precompiled headers of its layer (core or widgets).
function(kalvo_pch target layer)
  if(NOT KALVO_PCH)
    return()
  endif()
  get_target_property(_type ${target} TYPE)
  get_target_property(_links ${target} LINK_LIBRARIES)
  if(_type STREQUAL "EXECUTABLE")
    if("Qt6::Test" IN_LIST _links)
      set(_kind test)
    else()
      set(_kind exe)
    endif()
  else()
    set(_kind lib)
  endif()
  _kalvo_pch_provider(${layer} ${_kind})
  target_precompile_headers(${target} REUSE_FROM kalvo_pch_${layer}_${_kind})
endfunction()
