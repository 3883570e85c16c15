/*
 * Passes text to and from Qt's clipboard, which needs a running QGuiApplication.
 */
#include "ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ui {

void Clipboard::setText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString Clipboard::text() { return QGuiApplication::clipboard()->text(); }

}  // namespace ui
