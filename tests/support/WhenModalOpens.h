#pragma once
// Answers the next modal window of a test, as a user at the real box would.

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// Runs `inspect` on the modal window once it is open, then presses `key` in
// it. A window that stays open is closed by force, and the poll gives up when
// none opens within two seconds of the event loop, so a broken test cannot hang.
inline void WhenModalOpens(std::function<void(QWidget*)> inspect, Qt::Key key = Qt::Key_Return,
                           int intervalMs = 10) {
  auto* timer = new QTimer;
  auto waited = std::make_shared<QElapsedTimer>();
  QObject::connect(timer, &QTimer::timeout, [=] {
    if (!waited->isValid()) waited->start();
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
      if (waited->elapsed() > 2000) timer->deleteLater();
      return;
    }
    timer->stop();
    timer->deleteLater();
    inspect(modal);
    QTest::keyClick(modal, key);
    if (QApplication::activeModalWidget() == modal) modal->close();
  });
  timer->start(intervalMs);
}
