#pragma once
// Shared by the multi-select, filter, report and listing tests: the stand-in database in memory
// with a small product table, scripted message boxes, and helpers that read a PDF back the way a
// user would see it (its text with pdftotext, its pages with pdfinfo).

#include "ui/Dialogs.h"
#include "ui/GridColumn.h"
#include "ui/LibraryApplication.h"
#include "ui/support/StandIn.h"
#include "ui/support/UiTest.h"
#include "ui/support/WindowTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace reporttest {

struct Produto {
  int id;
  const char* nome;
  double preco;
  int ativo;
};

// The products every test starts from, in ID order; two of them inactive.
inline const std::vector<Produto> kProdutos = {
    {1, "Alcatra", 10, 1},         {2, "Picanha", 20, 1}, {3, "Fraldinha", 30, 0},
    {4, "D'Avila Costela", 40, 1}, {5, "Acém", 50, 0},
};

class StandInFixture : public uitest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    db.host->executeNative(
        "CREATE TABLE KOVRA_MAT.PRODUTO (ID NUMBER PRIMARY KEY, NOME VARCHAR2(40) NOT NULL, "
        "PRECO NUMBER, ATIVO NUMBER(1), VALIDADE DATE)");
    for (const Produto& p : kProdutos) insertProduto(p.id, p.nome, p.preco, p.ativo);
    ASSERT_TRUE(dir.isValid());
  }

  void insertProduto(int id, const std::string& nome, double preco, int ativo) {
    std::string quoted;
    for (char c : nome) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    db.exec("insert into KOVRA_MAT.PRODUTO (ID, NOME, PRECO, ATIVO, VALIDADE) values (" +
            std::to_string(id) + ", '" + quoted + "', " + std::to_string(preco) + ", " +
            std::to_string(ativo) + ", TO_DATE('" + std::to_string(10 + id % 18) +
            "/01/2024', 'DD/MM/YYYY'))");
  }

  QString path(const QString& name) const { return dir.filePath(name); }

  uitest::StandIn db;
  QTemporaryDir dir;
};

// A grid column showing a field.
inline ui::GridColumn gridColumn(const QString& caption, const QString& field, int width,
                                 bool visible = true) {
  ui::GridColumn c;
  c.caption = caption;
  c.fieldName = field;
  c.width = width;
  c.visible = visible;
  return c;
}

// The texts of the messages shown so far with an icon.
inline std::vector<std::string> shownTexts(ui::MessageIcon icon) {
  std::vector<std::string> texts;
  for (const ui::ShownMessage& m : ui::Dialogs::shown())
    if (m.icon == icon) texts.push_back(m.text.toStdString());
  return texts;
}

inline QString runTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString()
                  << " failed: " << process.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a PDF, laid out as on the page; one page (from 1) or all of them.
inline QString pdfText(const QString& file, int page = 0) {
  QStringList args{QStringLiteral("-layout")};
  if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
  args << file << QStringLiteral("-");
  return runTool(QStringLiteral("pdftotext"), args);
}

struct PdfInfo {
  int pages = 0;
  double width = 0, height = 0;  // points, of the first page
  bool landscape() const { return width > height; }
};

inline PdfInfo pdfInfo(const QString& file) {
  PdfInfo info;
  const QString out = runTool(QStringLiteral("pdfinfo"), {file});
  const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
  if (pages.hasMatch()) info.pages = pages.captured(1).toInt();
  const auto size =
      QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(out);
  if (size.hasMatch()) {
    info.width = size.captured(1).toDouble();
    info.height = size.captured(2).toDouble();
  }
  return info;
}

// Keeps a copy of a PDF beside the test program (screenshots/<name>.pdf) to look at after a run.
inline void keepPdf(const QString& file, const QString& name) {
  // Beside the test program, so a run from the source tree leaves nothing in it.
  QDir dir(QCoreApplication::applicationDirPath());
  dir.mkpath(QStringLiteral("screenshots"));
  const QString target = dir.filePath(QStringLiteral("screenshots/%1.pdf").arg(name));
  QFile::remove(target);
  QFile::copy(file, target);
}

// Where a word starts on the first page that holds it, in points from the page's left edge; -1
// when it is not there.
inline double pdfWordX(const QString& file, const QString& word) {
  const QString boxes =
      runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
  const auto match = QRegularExpression(QStringLiteral("<word xMin=\"([\\d.]+)\"[^>]*>%1</word>")
                                            .arg(QRegularExpression::escape(word)))
                         .match(boxes);
  return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

// Report units (1/96 inch) as points, from the left edge of a page with 10 mm margins.
inline double unitsToPagePoints(double units) { return 10 / 25.4 * 72 + units * 0.75; }

inline int countOf(const QString& text, const QString& needle) { return int(text.count(needle)); }

}  // namespace reporttest
