#include "CommonDialog.h"

#include "VbColor.h"
#include "VbError.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace {

CommonDialogHook &hook()
{
    static CommonDialogHook h;
    return h;
}

// Windows reads "*.*" as any file, also one without an extension.
QStringList patternsOf(const QString &patternText)
{
    QStringList patterns;
    for (const QString &part : patternText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (!pattern.isEmpty())
            patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    return patterns;
}

// The description less a bracketed pattern list at its end: the chooser reads the patterns
// from the last brackets, so the entry's own patterns must stand there instead.
QString descriptionOf(const QString &text)
{
    const QString desc = text.trimmed();
    const qsizetype open = desc.lastIndexOf(QLatin1Char('('));
    if (!desc.endsWith(QLatin1Char(')')) || open < 0)
        return desc;
    const QString inside = desc.mid(open + 1, desc.size() - open - 2);
    if (!inside.contains(QLatin1Char('*')) && !inside.contains(QLatin1Char('?')))
        return desc;
    return desc.left(open).trimmed();
}

struct Choice {
    QString path;
    int filterIndex = 0;
};

// The chooser's file list with its size and date columns in the forms the users read: its own
// model writes them in the system's locale ("12.06 KiB", "16 Dec 2025").
class FileListColumns : public QIdentityProxyModel {
public:
    enum { SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };   // the columns of the file-system model
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role == Qt::DisplayRole && files) {
            const QModelIndex file = mapToSource(index);
            if (index.column() == SizeColumn && !files->isDir(file))
                return commonDialogSizeText(files->size(file));
            if (index.column() == DateColumn)
                return commonDialogTimeText(files->lastModified(file));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// The chooser sizes its columns for English samples ("mp3Folder"), which cut Japanese types off;
// each folder it lists fits the size, type and date columns to what they show, once. They stay
// sized by hand otherwise: the chooser stores its columns' state where every Qt program reads it.
void fitFileListColumns(QFileDialog &dialog, FileListColumns *columns)
{
    auto *list = dialog.findChild<QTreeView *>();
    auto *files = qobject_cast<QFileSystemModel *>(columns->sourceModel());
    if (!list || !files)
        return;
    QObject::connect(files, &QFileSystemModel::directoryLoaded, list, [list] {
        for (int column : {FileListColumns::SizeColumn, FileListColumns::TypeColumn, FileListColumns::DateColumn})
            list->resizeColumnToContents(column);
    });
}

// The real chooser; an empty path when the user cancelled.
Choice runFileDialog(const CommonDialogRequest &r)
{
    const bool save = r.mode == CommonDialogRequest::Mode::Save;
    QFileDialog dialog(QApplication::activeWindow(), r.title, r.initDir);
    // Qt's own chooser speaks the program's language; a desktop's native one speaks the desktop's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *columns = new FileListColumns(&dialog);
    dialog.setProxyModel(columns);
    fitFileListColumns(dialog, columns);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(!save && (r.flags & CdlFlags::FileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!(r.flags & CdlFlags::OverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!r.nameFilters.isEmpty()) {
        dialog.setNameFilters(r.nameFilters);
        dialog.selectNameFilter(r.nameFilters.value(r.filterIndex - 1));
    }
    dialog.setDefaultSuffix(r.defaultExt);
    if (!r.fileName.isEmpty())
        dialog.selectFile(r.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(), int(r.nameFilters.indexOf(dialog.selectedNameFilter())) + 1};
}

} // namespace

QStringList commonDialogNameFilters(const QString &filter)
{
    QStringList nameFilters;
    if (filter.isEmpty())
        return nameFilters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = descriptionOf(parts[i]);
        const QString patterns = patternsOf(parts[i + 1]).join(QLatin1Char(' '));
        nameFilters << (description.isEmpty() ? patterns : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return nameFilters;
}

QString withDefaultExtension(const QString &path, const QString &defaultExt)
{
    QString ext = defaultExt.trimmed();
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (ext.isEmpty() || path.isEmpty() || QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + ext;
}

QString commonDialogSizeText(qint64 bytes)
{
    // The traditional units count 1,024 bytes a KB and name them without the "i".
    return QLocale(QLocale::Japanese, QLocale::Japan).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString commonDialogTimeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy/MM/dd H:mm"));
}

void setCommonDialogHook(CommonDialogHook h)
{
    hook() = std::move(h);
}

CommonDialogRequest CommonDialog::request(CommonDialogRequest::Mode mode) const
{
    CommonDialogRequest r;
    r.mode = mode;
    r.title = DialogTitle;
    r.filter = Filter;
    r.nameFilters = commonDialogNameFilters(Filter);
    r.filterIndex = r.nameFilters.isEmpty() ? 1 : qBound(1, int(FilterIndex), int(r.nameFilters.size()));
    r.initDir = InitDir;
    r.fileName = FileName;
    r.defaultExt = DefaultExt.trimmed();
    if (r.defaultExt.startsWith(QLatin1Char('.')))
        r.defaultExt.remove(0, 1);
    r.flags = Flags;
    return r;
}

QString CommonDialog::ShowOpen()
{
    return show(CommonDialogRequest::Mode::Open);
}

QString CommonDialog::ShowSave()
{
    return show(CommonDialogRequest::Mode::Save);
}

QString CommonDialog::show(CommonDialogRequest::Mode mode)
{
    const CommonDialogRequest r = request(mode);
    Choice choice;
    if (hook()) {
        const CommonDialogReply reply = hook()(r);
        if (reply.accepted)
            choice = {reply.path, reply.filterIndex};
    } else {
        choice = runFileDialog(r);
    }
    if (choice.path.isEmpty()) {
        if (CancelError)
            throw VbError(VbErr::CdlCancel, QStringLiteral("CommonDialog"), QStringLiteral("Cancel was selected."));
        return {};
    }
    FileName = withDefaultExtension(choice.path, r.defaultExt);
    if (choice.filterIndex > 0)
        FilterIndex = int16_t(choice.filterIndex);
    return FileName;
}

namespace {

ColorDialogHook &colorHook()
{
    static ColorDialogHook h;
    return h;
}

} // namespace

void setColorDialogHook(ColorDialogHook h)
{
    colorHook() = std::move(h);
}

int32_t ShowColorDialog(int32_t initial)
{
    if (colorHook())
        return colorHook()(initial);
    const QColor preset = initial == -1 ? QColor(Qt::white) : VbColor::toQColor(uint32_t(initial));
    const QColor chosen = QColorDialog::getColor(preset, QApplication::activeWindow());
    return chosen.isValid() ? int32_t(VbColor::fromQColor(chosen)) : -1;
}
