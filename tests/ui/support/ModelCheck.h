#pragma once
// Runs Qt's QAbstractItemModelTester over a model for as long as this object lives and keeps what
// it found wrong (an index that disagrees with its parent, a row count that does not match the
// rows, change signals out of order), so a fixture can fail the test with the tester's words.

#include <QStringList>

#include <memory>

class QAbstractItemModel;
class QAbstractItemModelTester;

namespace uitest {

class ModelCheck {
public:
  explicit ModelCheck(QAbstractItemModel* model);
  ~ModelCheck();
  ModelCheck(const ModelCheck&) = delete;
  ModelCheck& operator=(const ModelCheck&) = delete;

  // The tester's complaints so far, one per line; empty while the model keeps the rules.
  const QStringList& failures() const { return failures_; }

private:
  QStringList failures_;
  std::unique_ptr<QAbstractItemModelTester> tester_;
};

}  // namespace uitest
