/*
 * Gathers the model tester's warnings in the failures_ list of the one live ModelCheck, by way of
 * a process-wide message handler that passes other messages on to the handler it replaced.
 */
#include "ui/support/ModelCheck.h"

#include <QAbstractItemModelTester>

#include <cstring>

namespace uitest {

namespace {

QStringList* currentFailures = nullptr;
QtMessageHandler previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (currentFailures && type == QtWarningMsg && context.category &&
      std::strcmp(context.category, "qt.modeltest") == 0) {
    currentFailures->append(message);
    return;
  }
  if (previous) previous(type, context, message);
}

}  // namespace

ModelCheck::ModelCheck(QAbstractItemModel* model) {
  // One model at a time: the tester reports through Qt's message log, shared by the process.
  Q_ASSERT(!currentFailures);
  currentFailures = &failures_;
  previous = qInstallMessageHandler(collect);
  // The tester already checks the model while being constructed, so the list and the handler must
  // be in place first.
  tester_ = std::make_unique<QAbstractItemModelTester>(
      model, QAbstractItemModelTester::FailureReportingMode::Warning);
}

ModelCheck::~ModelCheck() {
  // The tester goes first, while its messages can still be collected.
  tester_.reset();
  qInstallMessageHandler(previous);
  previous = nullptr;
  currentFailures = nullptr;
}

}  // namespace uitest
