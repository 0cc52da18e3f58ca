#pragma once

#include <functional>

class QWidget;

// Builds a fresh copy of a designed panel, with no parent.
using PanelBuilder = std::function<QWidget *()>;

// Makes a copy of templatePanel with the builder that made it, beside it under
// the same parent. Every named object of the copy whose name is already taken
// in the template's window takes the first free name among that name followed
// by 1, 2, 3 and so on; column widths and page captions of the template carry over.
QWidget *CloneChannelPanel(QWidget *templatePanel, const PanelBuilder &build);
