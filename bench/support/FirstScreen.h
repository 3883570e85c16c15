#pragma once
// The picture of a window as the event loop first paints it. Before painting, the loop delivers
// the events posted while the window was built and shown: layout requests and queued calls, such
// as an item view showing the scroll bar its rows need. grab() alone would paint the window
// without them, a picture the user never sees and less work than the user waits for.

class QPixmap;
class QWidget;

namespace bench {

QPixmap firstScreen(QWidget& window);

}  // namespace bench
