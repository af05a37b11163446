#pragma once
#include <QString>

// A fresh folder under the test run's private temporary root; removed with the run.
QString testTempDir(const QString &name);
// Path of a file in tests/fixtures.
QString fixturePath(const QString &relative);
