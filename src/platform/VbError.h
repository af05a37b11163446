#pragma once
// The run-time error of the program: an error number as the error reporter classifies it,
// plus the name of the component that raised it. Thrown by platform stand-ins and by code
// that must hand a failure to the reporter.
#include <QString>
#include <exception>

namespace VbErr {
// Numbers the program itself uses to classify failures.
inline constexpr int InvalidProcedureCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int BadFileName = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIo = 57;
inline constexpr int BadRecordLength = 59;
inline constexpr int DiskFull = 61;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int InvalidUseOfNull = 94;
inline constexpr int FieldTooLong = 3163;
inline constexpr int LargeFonts = 60002;
// The material master's file is damaged; the repair tool mends it.
inline constexpr int DamagedMaterialMaster = 60003;
// The private temporary folder cannot be used; the description names it and says why.
inline constexpr int UnsafePrivateFolder = 60004;
// The unit master's file is damaged; the description names it.
inline constexpr int DamagedUnitMaster = 60005;
}

class VbError : public std::exception {
public:
    explicit VbError(int number, QString source = QStringLiteral("Tamaro"), QString description = {});
    int number() const noexcept { return m_number; }
    const QString &source() const noexcept { return m_source; }
    const QString &description() const noexcept { return m_description; }
    const char *what() const noexcept override;

    // The error for a failed file operation, from the C library's errno.
    static VbError fromErrno(int err, const QString &source = QStringLiteral("Tamaro"));

private:
    int m_number;
    QString m_source;
    QString m_description;
    QByteArray m_what;
};

// errno → error number: missing file 53, path 76, permission 70, disk full 61, I/O 57,
// device 68, bad name 52, memory 7, anything else 75.
int errnoToVbError(int err);
