/*
 * Presents an exception to the user, by one of two routes chosen from its text. Messages
 * containing CTB_ONLINE lead to the accounting list: a database block records the inconsistencies,
 * a modal form shows them, and a second block clears them. Other messages are turned into display
 * text by a database function and shown in this frameless dialog. The raw text stays in
 * sMensagemTecnica, from which the popup menu's copy command later takes it.
 */
#include "forms/Erro.h"

#include "forms/ProcessarContabilizacaoInconsistencia.h"

#include "ui/Clipboard.h"
#include "ui/HandlerGuard.h"
#include "ui/LibraryApplication.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include "ui/Style.h"

#include "db/Field.h"
#include "db/Query.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStringList>

namespace forms {

// Null at start; the code here neither creates nor frees the form it points to, so creation must
// come before use.
TF_Erro* F_Erro = nullptr;

namespace {

// The dialog's frame art: a white card with a navy rule and a soft band on the left.
QPixmap frameArt(int width, int height) {
  QPixmap pixmap(width, height);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient band(0, 0, 150, 0);
  band.setColorAt(0, QColor(205, 218, 240));
  band.setColorAt(1, QColor(245, 248, 253));
  p.fillRect(QRect(1, 1, 150, height - 2), band);
  p.setPen(QPen(QColor(180, 192, 214), 1));
  p.drawLine(151, 12, 151, height - 12);
  p.setPen(QPen(ui::style::navy, 2));
  // A pen two pixels wide is centred on its path. For 479 x 208 the rectangle runs from 1 to 478
  // and from 1 to 207, so the stroke covers 0 to 2 and 477 to 479 across and reaches the edges
  // without being clipped.
  p.drawRect(QRectF(1, 1, width - 2, height - 2));
  QFont title = ui::style::buttonFont();
  title.setPointSize(11);
  p.setFont(title);
  p.setPen(ui::style::navy);
  p.drawText(QRect(10, 10, 135, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Mensagem"));
  return pixmap;
}

// The error icon: a red disc with a white cross.
QPixmap errorIcon() {
  QPixmap pixmap(48, 49);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The gradient starts up and left of the disc's centre, which gives the lit spot. The disc spans
  // 3 to 45 and the cross 16 to 32, so both are centred on 24; move them together.
  QRadialGradient disc(QPointF(20, 18), 30);
  disc.setColorAt(0, QColor(240, 90, 80));
  disc.setColorAt(1, QColor(180, 30, 30));
  p.setBrush(disc);
  p.setPen(QPen(QColor(140, 20, 20), 1.5));
  p.drawEllipse(QRectF(3, 3, 42, 42));
  p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(16, 16), QPointF(32, 32));
  p.drawLine(QPointF(32, 16), QPointF(16, 32));
  return pixmap;
}

// Each run of the accounting blocks uses a query of its own, freed when done.
void executeBlock(const std::string& block) {
  db::Query q("Data_Base");
  q.setSql({block});
  q.execute();
}

// The pieces are joined without line breaks, so the leading blanks separate the words: without
// them BEGIN would run into the package name.
const std::string kGravaInconsistencia =
    std::string("BEGIN") + "  KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;" + "END;";
// The DELETE has no WHERE and so covers the whole table, not just the rows a user has seen in the
// list.
const std::string kZeraInconsistencia =
    std::string("BEGIN") + "  KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;" +
    "  DELETE KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO;" + "END;";

}  // namespace

TF_Erro::TF_Erro(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("F_Erro"));
  setWindowTitle(QStringLiteral("Mensagem"));
  // Without a border there is no title bar, so the heading is painted into the frame art and
  // closing is left to the button and the Fechar item.
  setBorder(ui::BorderStyle::None, false, false);
  setClientSize(479, 208);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);

  // Created first so that it lies lowest: sibling widgets stack in order of creation, and the
  // icon, memo and button must appear above it.
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(0, 0, 479, 209);
  Image1->setPixmap(frameArt(479, 208));

  Image2 = new QLabel(this);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setGeometry(164, 14, 53, 57);
  Image2->setPixmap(errorIcon());
  Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setGeometry(159, 71, 305, 90);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setReadOnly(true);
  Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QPalette memoPal = Memo1->palette();
  memoPal.setColor(QPalette::Text, ui::style::navy);
  memoPal.setColor(QPalette::Base, Qt::white);
  Memo1->setPalette(memoPal);

  SpeedButton1 = new ui::SpeedButton(QStringLiteral("SpeedButton1"), QStringLiteral("&OK"),
                                     ui::Glyph::None, this);
  SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  SpeedButton1->setFixedSize(100, 25);
  SpeedButton1->move(270, 169);
  SpeedButton1->setCursor(Qt::PointingHandCursor);
  connect(SpeedButton1, &QAbstractButton::clicked, this,
          ui::guarded([this] { SpeedButton1Click(); }));

  PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
  Copiarinformaestcnicas1 = PopupMenu1->addItem(QStringLiteral("Copiarinformaestcnicas1"),
                                                QStringLiteral("Copiar informações técnicas"));
  connect(Copiarinformaestcnicas1, &QAction::triggered, this,
          ui::guarded([this] { Copiarinformaestcnicas1Click(); }));
  Fechar1 = PopupMenu1->addItem(QStringLiteral("Fechar1"), QStringLiteral("Fechar"),
                                QKeySequence(Qt::Key_Return));
  connect(Fechar1, &QAction::triggered, this, ui::guarded([this] { SpeedButton1Click(); }));
  PopupMenu1->attachTo(Memo1);

  // The memo is the only control that takes the focus, so Enter closes the dialog.
  Memo1->setFocus();
}

void TF_Erro::Translate(QObject* sender, const std::exception& E) {
  const std::string message = E.what();
  // The marker may stand anywhere in the text, and case matters. This route returns before
  // sMensagemTecnica is set, so the field keeps the text of the previous message.
  if (message.find("CTB_ONLINE") != std::string::npos) {
    translateAccountingError();
    return;
  }
  // Stored before the lookup, so the raw text is kept even if the query below throws.
  sMensagemTecnica = message;
  {
    // The inner block destroys the query before showModal, so no cursor stays open while the
    // dialog waits for the user.
    db::Query query("Data_Base");
    query.setName("F_Erro.Query");
    // The message is bound as a parameter, so quotes inside an exception text cannot break the
    // statement.
    query.setSql({"select kovra.pkg_erro.mensagem_erro(:1) mensagem from dual"});
    query.paramByName("1").setAsString(message);
    query.open();
    QString text = QString::fromStdString(query.fieldByName("mensagem").asString());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Memo1->setPlainText(text);
  }
  // Set again for each message, since an earlier showing may have left the focus elsewhere.
  Memo1->setFocus();
  showModal();
}

// Recording must come first, because the list reads what that block wrote. If recording throws,
// neither the list nor the clearing runs.
void TF_Erro::translateAccountingError() {
  executeBlock(kGravaInconsistencia);
  std::exception_ptr failure;
  auto& app = ui::LibraryApplication::instance();
  try {
    app.createForm(F_ProcessarContabilizacaoInconsistencia);
    db::Query& q = F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia;
    // Closed and reopened so that the rows just recorded are read even if the form had already
    // opened the query on creation. An empty result shows no window, but the clearing still takes
    // place.
    q.close();
    q.open();
    if (!q.isEmpty()) F_ProcessarContabilizacaoInconsistencia->showModal();
  } catch (...) {
    // Holds the exception over the cleanup, as C++ has no finally; it is rethrown once the form is
    // freed and the rows are cleared.
    failure = std::current_exception();
  }
  // The list is released and the inconsistencies cleared whatever happened while showing it.
  ui::LibraryApplication::freeForm(F_ProcessarContabilizacaoInconsistencia);
  F_ProcessarContabilizacaoInconsistencia = nullptr;
  executeBlock(kZeraInconsistencia);
  if (failure) std::rethrow_exception(failure);
}

void TF_Erro::SpeedButton1Click() { setModalResult(ui::ModalResult::Ok); }

void TF_Erro::Copiarinformaestcnicas1Click() {
  // The memo's text as its lines, each ended by a line break.
  QString memoText;
  const QString plain = Memo1->toPlainText();
  // Splitting an empty string yields one empty line, which would add a stray line break, so an
  // empty memo is left out.
  if (!plain.isEmpty())
    for (const QString& line : plain.split(QLatin1Char('\n')))
      memoText += line + QStringLiteral("\r\n");
  // The memo text already ends in a line break and gets another in the loop below. A memo of A and
  // B thus gives two lines, a blank one from that extra break and a second blank one from the
  // empty item before the technical heading.
  const QStringList items{QStringLiteral("****** Mensagem Exibida ******"), memoText, QString(),
                          QStringLiteral("****** Mensagem Técnica ******"),
                          QString::fromStdString(sMensagemTecnica)};
  QString text;
  for (const QString& item : items) text += item + QStringLiteral("\r\n");
  ui::Clipboard::setText(text);
}

}  // namespace forms
