#pragma once
#include <QString>

class QWidget;

// A fresh folder under the test run's private temporary root; removed with the run.
QString testTempDir(const QString &name);
// Path of a file in tests/fixtures.
QString fixturePath(const QString &relative);
// Saves a picture of the widget as <name>.png into $TAMARO_GRAB_DIR when that is set, so
// that the windows can be looked at; does nothing otherwise.
void grabForReview(QWidget *widget, const QString &name);
