#include "support/FirstScreen.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>

namespace bench {

QPixmap firstScreen(QWidget& window) {
  // Posted events only: the window system's (the offscreen platform's expose and its paint into
  // a backing store of its own) stay out, the picture below is that paint.
  QCoreApplication::sendPostedEvents();
  return window.grab();
}

}  // namespace bench
