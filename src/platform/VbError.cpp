/*
 * Builds the run-time error exception and maps errno codes to the program's error numbers;
 * fromErrno joins the two, with strerror's text as the description.
 */
#include "VbError.h"

#include <cerrno>

VbError::VbError(int number, QString source, QString description)
    : m_number(number), m_source(std::move(source)), m_description(std::move(description))
{
    // what() must return storage that lives as long as the exception, so the UTF-8 message is
    // built once here and kept, for example "run-time error 53 (Tamaro)" followed by the
    // description.
    m_what = QStringLiteral("run-time error %1 (%2) %3").arg(m_number).arg(m_source, m_description).toUtf8();
}

const char *VbError::what() const noexcept
{
    return m_what.constData();
}

VbError VbError::fromErrno(int err, const QString &source)
{
    return VbError(errnoToVbError(err), source, QString::fromLocal8Bit(strerror(err)));
}

int errnoToVbError(int err)
{
    switch (err) {
    case ENOENT: return VbErr::FileNotFound;
    case ENOTDIR: return VbErr::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return VbErr::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return VbErr::DiskFull;
    case EIO: return VbErr::DeviceIo;
    case ENXIO:
    case ENODEV: return VbErr::DeviceUnavailable;
    case ENAMETOOLONG:
    case EINVAL:
    case EBADF: return VbErr::BadFileName;
    case ENOMEM: return VbErr::OutOfMemory;
    default: return VbErr::PathFileAccess;
    }
}
