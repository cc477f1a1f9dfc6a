/*
 * Keeps named sheets of cells in memory, writes them to an .xlsx file through libxlsxwriter, and
 * fills them from one with QuaZip and Qt's XML reader. addSheet and selectSheet choose the current
 * sheet that write fills, and saveAs passes the whole workbook to one dedicated writer thread.
 * load reads the relations, the sheet list, the shared strings and then the sheets, because each
 * step looks things up in earlier ones. Parsed sheets become visible only when all of them have
 * passed. Rows and columns count from 1 here and are shifted to 0 only for libxlsxwriter.
 */
#include "utils/BvSpreadsheet.h"

#include <quazip.h>
#include <quazipfile.h>
#include <xlsxwriter.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <dlfcn.h>

#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr qint64 kSpreadsheetChunk = 64 * 1024;
// A limit for all sheets of a workbook together, not for each; load applies it to the shared
// strings as well.
constexpr int kSpreadsheetMaxCells = BvSpreadsheet::kMaxRows * 16;
// Below this magnitude a double holds every integer exactly; from here on neighbouring integers
// can fall together.
constexpr double kSpreadsheetExactInteger = 9007199254740992.0;  // 2^53
// The sheet list names a part by an "id" attribute in this namespace; looking it up by namespace
// works whatever prefix the file uses.
const char kSpreadsheetRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// libxlsxwriter packs with the system minizip, whose function names QuaZip's own copy also
// exports: linked into one process, one library calls the other's zip functions. The writer is
// therefore loaded in a link namespace of its own with its own dependencies, so that neither
// it nor its minizip binds to QuaZip, even where the process has loaded the system minizip for
// another library already (the web engine does).
struct SpreadsheetWriterApi
{
    // dlsym checks no types, so these signatures must agree with the library's header by hand; a
    // mismatch would show up only when the function is called.
    lxw_workbook *(*workbookNew)(const char *) = nullptr;
    lxw_worksheet *(*addWorksheet)(lxw_workbook *, const char *) = nullptr;
    lxw_error (*writeString)(lxw_worksheet *, lxw_row_t, lxw_col_t, const char *, lxw_format *) = nullptr;
    lxw_error (*writeNumber)(lxw_worksheet *, lxw_row_t, lxw_col_t, double, lxw_format *) = nullptr;
    lxw_error (*workbookClose)(lxw_workbook *) = nullptr;
    bool ok = false;
};

// F is deduced from the field passed in, so the cast always yields the type that the field
// declares.
template <typename F> bool spreadsheetSymbol(void *lib, const char *name, F &out)
{
    out = reinterpret_cast<F>(dlsym(lib, name));
    return out != nullptr;
}

// If the library or one symbol is missing, ok stays false and every later run returns false:
// saving then fails while loading still works. The handle is not closed, because the function
// pointers are used for as long as the process runs.
SpreadsheetWriterApi loadSpreadsheetWriter()
{
    SpreadsheetWriterApi a;
    void *lib = dlmopen(LM_ID_NEWLM, BV_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return a;
    a.ok = spreadsheetSymbol(lib, "workbook_new", a.workbookNew) &&
           spreadsheetSymbol(lib, "workbook_add_worksheet", a.addWorksheet) &&
           spreadsheetSymbol(lib, "worksheet_write_string", a.writeString) &&
           spreadsheetSymbol(lib, "worksheet_write_number", a.writeNumber) &&
           spreadsheetSymbol(lib, "workbook_close", a.workbookClose);
    return a;
}

// The C library of that namespace sets up its per-thread state (character classes among it)
// only for the thread that loaded it: the writer called from any other thread crashed in its
// first character test. So one thread loads it and runs every write; callers wait for theirs.
class SpreadsheetWriterThread
{
public:
    static SpreadsheetWriterThread &get()
    {
        // Never destroyed: the thread may still wait for work while the process ends.
        static SpreadsheetWriterThread *t = new SpreadsheetWriterThread;
        return *t;
    }

    // Queues the job and blocks until the writer thread has finished it. A job must not call run
    // itself: it would wait for the very thread it occupies.
    bool run(std::function<bool(const SpreadsheetWriterApi &)> job)
    {
        // Capturing job by reference holds because run does not return before the task is done.
        // m_api is read inside the task, on the writer thread, so callers never touch it while it
        // is being loaded.
        std::packaged_task<bool()> task([this, &job] { return m_api.ok && job(m_api); });
        std::future<bool> done = task.get_future();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(std::move(task));
        }
        m_wake.notify_one();
        return done.get();
    }

private:
    SpreadsheetWriterThread()
    {
        // The members are already initialised when the constructor body starts, so the thread can
        // use the mutex and the queue at once. Jobs queued while the library is still loading
        // simply wait.
        std::thread([this] {
            m_api = loadSpreadsheetWriter();
            for (;;) {
                std::packaged_task<bool()> task;
                {
                    std::unique_lock<std::mutex> lock(m_mutex);
                    // The predicate covers both spurious wake-ups and jobs queued before this
                    // thread began to wait, whose notification nobody received.
                    m_wake.wait(lock, [this] { return !m_jobs.empty(); });
                    task = std::move(m_jobs.front());
                    m_jobs.pop_front();
                }
                // Runs outside the lock so that other callers can queue jobs meanwhile. An
                // exception from the job is stored in the future and surfaces in the caller's get,
                // not in this thread.
                task();
            }
        }).detach();
    }

    SpreadsheetWriterApi m_api;  // written once by the thread before its first job
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<bool()>> m_jobs;
};

// The parts of one archive, read with a budget for the unpacked bytes of all of them.
class SpreadsheetArchive
{
public:
    explicit SpreadsheetArchive(QIODevice *device) : m_zip(device) {}
    bool open() { return m_zip.open(QuaZip::mdUnzip); }

    // The unpacked part; false when it is missing, damaged or over a limit.
    bool read(const QString &name, QByteArray &out, QString &error)
    {
        // Part names are matched with exact case.
        if (!m_zip.setCurrentFile(name, QuaZip::csSensitive)) {
            error = QStringLiteral("missing part ") + name;
            return false;
        }
        QuaZipFile file(&m_zip);
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("unreadable part ") + name;
            return false;
        }
        out.clear();
        // The sizes in the archive's directory are the writer's word; only counted bytes count.
        for (;;) {
            const QByteArray chunk = file.read(kSpreadsheetChunk);
            if (chunk.isEmpty())
                break;
            // m_total is not reset between parts, so many medium-sized parts use up the budget
            // just as one huge part does. The check comes before the append, so out never grows
            // past the limit.
            m_total += chunk.size();
            if (out.size() + chunk.size() > BvSpreadsheet::kMaxUnpacked || m_total > BvSpreadsheet::kMaxUnpacked) {
                error = QStringLiteral("part too large: ") + name;
                return false;
            }
            out += chunk;
        }
        // An empty chunk means either the end or a failed read, so the error code has to tell them
        // apart. It is checked again after close, because the checksum of the unpacked data is
        // compared only there.
        const bool readFailed = file.getZipError() != UNZ_OK;
        file.close();
        if (readFailed || file.getZipError() != UNZ_OK) {
            error = QStringLiteral("damaged part ") + name;
            return false;
        }
        return true;
    }

    // Moves the archive's current part as a side effect; read selects its own part again, so the
    // two can be called in any order.
    bool has(const QString &name) { return m_zip.setCurrentFile(name, QuaZip::csSensitive); }

private:
    QuaZip m_zip;
    qint64 m_total = 0;
};

// A reader that refuses document type declarations: our parts never have one, and entities
// declared there are a way to blow a small part up.
bool spreadsheetNextElement(QXmlStreamReader &xml)
{
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference) {
            xml.raiseError(QStringLiteral("document type declarations are not accepted"));
            return false;
        }
        if (t == QXmlStreamReader::StartElement || t == QXmlStreamReader::EndElement)
            return true;
    }
    return false;
}

// All text inside the current element (its own and its children's), up to its end.
bool spreadsheetElementText(QXmlStreamReader &xml, QString &out, bool skipPhonetic)
{
    int depth = 1;
    int skipDepth = 0;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference) {
            xml.raiseError(QStringLiteral("document type declarations are not accepted"));
            return false;
        }
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            // Remembers the depth of the outermost rPh; only the end tag at that same depth
            // switches the text on again, so elements nested in it stay skipped.
            if (skipPhonetic && !skipDepth && xml.name() == QLatin1String("rPh"))
                skipDepth = depth;
        } else if (t == QXmlStreamReader::EndElement) {
            if (skipDepth == depth)
                skipDepth = 0;
            --depth;
        } else if (t == QXmlStreamReader::Characters && !skipDepth) {
            out += xml.text();
        }
    }
    return depth == 0 && !xml.hasError();
}

// "B12" as column 2, row 12; false for anything outside the grid.
bool spreadsheetCellRef(const QStringRef &ref, int &row, int &column)
{
    int i = 0;
    column = 0;
    while (i < ref.size() && ref.at(i) >= QLatin1Char('A') && ref.at(i) <= QLatin1Char('Z') && i < 3) {
        column = column * 26 + (ref.at(i).unicode() - 'A' + 1);
        ++i;
    }
    if (i == 0 || column > BvSpreadsheet::kMaxColumns || i == ref.size())
        return false;
    bool ok = false;
    const QStringRef digits = ref.mid(i);
    // isDigit also accepts digits of other scripts; the second test leaves only 0 to 9 and rules
    // out signs and spaces. A number too large for int fails in toInt.
    for (const QChar c : digits)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    row = digits.toInt(&ok);
    return ok && row >= 1;
}

}  // namespace

// ---- writing --------------------------------------------------------------------------------

bool BvSpreadsheet::addSheet(const QString &name)
{
    // Excel allows at most 31 characters in a sheet name. A refused name leaves the current sheet
    // as it was.
    if (name.isEmpty() || name.size() > 31 || find(name))
        return false;
    Worksheet s;
    s.m_name = name;
    m_sheets.append(s);
    // The new sheet becomes the current one, so write can follow without selectSheet.
    m_current = m_sheets.size() - 1;
    return true;
}

bool BvSpreadsheet::selectSheet(const QString &name)
{
    for (int i = 0; i < m_sheets.size(); ++i)
        if (m_sheets.at(i).m_name == name) {
            m_current = i;
            return true;
        }
    return false;
}

// Stores the value in the current sheet as either text or a double, the two kinds saveAs can
// write. Types not listed here, such as bool or dates, are refused rather than converted.
bool BvSpreadsheet::write(int row, int column, const QVariant &value)
{
    if (m_current < 0 || row < 1 || row > kMaxRows + 1 || column < 1 || column > kMaxColumns)
        return false;
    QVariant cell;
    switch (int(value.type())) {
    case QMetaType::QString:
        cell = value.toString();
        break;
    case QMetaType::ULongLong: {
        const qulonglong v = value.toULongLong();
        // Large ids must not lose digits: 9007199254740991 is stored as a number, 9007199254740992
        // as text. Comparing after the conversion is sufficient, since rounding cannot bring a
        // larger value below the limit.
        cell = double(v) < kSpreadsheetExactInteger ? QVariant(double(v)) : QVariant(QString::number(v));
        break;
    }
    case QMetaType::LongLong: {
        const qlonglong v = value.toLongLong();
        cell = std::fabs(double(v)) < kSpreadsheetExactInteger ? QVariant(double(v)) : QVariant(QString::number(v));
        break;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Double:
        cell = value.toDouble();
        break;
    default:
        return false;
    }
    Worksheet &s = m_sheets[m_current];
    s.m_cells.insert(qMakePair(row, column), cell);
    // The extent only grows; it covers the furthest row and column written so far.
    s.m_lastRow = qMax(s.m_lastRow, row);
    s.m_lastColumn = qMax(s.m_lastColumn, column);
    return true;
}

bool BvSpreadsheet::saveAs(const QString &path) const
{
    // The temporary file lies in the target's own directory, so the final rename stays within one
    // file system. Until setAutoRemove(false), each early return lets QTemporaryFile delete it.
    const QFileInfo target(path);
    // The workbook is written beside the target and renamed over it only when complete.
    QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temp.open())
        return false;
    // Closing keeps the file and its name; libxlsxwriter opens it again by that name.
    temp.close();
    const QByteArray tempName = QFile::encodeName(temp.fileName());
    // The lambda uses locals and m_sheets by reference, which holds because run blocks this caller
    // until the writer thread is done.
    const bool written = SpreadsheetWriterThread::get().run([&](const SpreadsheetWriterApi &lxw) {
        lxw_workbook *wb = lxw.workbookNew(tempName.constData());
        if (!wb)
            return false;
        bool ok = true;
        for (const Worksheet &s : m_sheets) {
            lxw_worksheet *ws = lxw.addWorksheet(wb, s.m_name.toUtf8().constData());
            if (!ws) {
                ok = false;
                break;
            }
            for (auto it = s.m_cells.cbegin(); ok && it != s.m_cells.cend(); ++it) {
                // libxlsxwriter counts from 0: row 2, column 3 here becomes (1, 2), the cell C2.
                const lxw_row_t r = lxw_row_t(it.key().first - 1);
                const lxw_col_t c = lxw_col_t(it.key().second - 1);
                lxw_error e;
                if (it.value().type() == QVariant::String) {
                    // Always a text cell: a text starting with "=" stays that text.
                    const QString text = it.value().toString();
                    // An empty text counts as written but produces no cell, so it is absent when
                    // the file is loaded again.
                    e = text.isEmpty() ? LXW_NO_ERROR
                                       : lxw.writeString(ws, r, c, text.toUtf8().constData(), nullptr);
                } else {
                    e = lxw.writeNumber(ws, r, c, it.value().toDouble(), nullptr);
                }
                // Any error from the library ends the loop and fails the whole save, so no
                // workbook with missing cells replaces the target.
                ok = e == LXW_NO_ERROR;
            }
            if (!ok)
                break;
        }
        // Close runs even after a failure because it also frees the workbook. The file itself is
        // put together here, so its result matters as much as that of the cell writes.
        const lxw_error closed = lxw.workbookClose(wb);
        return ok && closed == LXW_NO_ERROR;
    });
    if (!written)
        return false;
    QFile file(temp.fileName());
    // Owner-only, as every file the client writes (start-up sets the umask to 077): workbooks
    // hold device lists with their credentials, logs with users and addresses, attendance.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // QFile::rename refuses an existing target, so the old file has to go first. This comes after
    // writing and setting the permissions, so a failure there leaves the old file in place.
    if (QFile::exists(path) && !QFile::remove(path))
        return false;
    if (!file.rename(path))
        return false;
    // The file now has its final name, so there is nothing left under the temporary name for temp
    // to delete.
    temp.setAutoRemove(false);
    return true;
}

// ---- reading --------------------------------------------------------------------------------

bool BvSpreadsheet::load(const QString &path, QString *error)
{
    // A file that cannot be opened leaves the sheets already held untouched; the other overload
    // clears them before it reads anything.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return load(&f, error);
}

bool BvSpreadsheet::load(QIODevice *device, QString *error)
{
    m_sheets.clear();
    // No sheet is current after a load, even a successful one, so write fails until selectSheet or
    // addSheet is called.
    m_current = -1;
    QString why;
    // Sheets are collected here and assigned to m_sheets at the very end; a failure on the way
    // leaves the object empty, not half filled.
    QVector<Worksheet> sheets;
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    SpreadsheetArchive zip(device);
    if (!zip.open())
        return fail(QStringLiteral("not a workbook"));

    // Sheet names and the parts they live in.
    QByteArray part;
    if (!zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), part, why))
        return fail(why);
    // Maps relation ids to part names; the sheet list below gives only the ids.
    QHash<QString, QString> targets;
    {
        QXmlStreamReader xml(part);
        while (spreadsheetNextElement(xml))
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship"))
                targets.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                               xml.attributes().value(QLatin1String("Target")).toString());
        if (xml.hasError())
            return fail(QStringLiteral("workbook relations: ") + xml.errorString());
    }
    QList<QPair<QString, QString>> sheetParts;
    if (!zip.read(QStringLiteral("xl/workbook.xml"), part, why))
        return fail(why);
    {
        QXmlStreamReader xml(part);
        while (spreadsheetNextElement(xml)) {
            if (!xml.isStartElement() || xml.name() != QLatin1String("sheet"))
                continue;
            const QString name = xml.attributes().value(QLatin1String("name")).toString();
            const QString id = xml.attributes().value(QLatin1String(kSpreadsheetRelNs), QLatin1String("id")).toString();
            QString target = targets.value(id);
            // A target with a leading slash counts from the archive root, any other from xl/:
            // "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" both become
            // "xl/worksheets/sheet1.xml". Paths with ".." are refused, as they are not resolved
            // here.
            target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
            if (name.isEmpty() || target.contains(QLatin1String("..")) || !targets.contains(id))
                return fail(QStringLiteral("sheet without its part"));
            sheetParts.append(qMakePair(name, target));
        }
        if (xml.hasError())
            return fail(QStringLiteral("workbook: ") + xml.errorString());
    }

    QStringList strings;
    // This part is optional: a workbook without shared texts may lack it, and the list then stays
    // empty.
    if (zip.has(QStringLiteral("xl/sharedStrings.xml"))) {
        if (!zip.read(QStringLiteral("xl/sharedStrings.xml"), part, why))
            return fail(why);
        QXmlStreamReader xml(part);
        while (spreadsheetNextElement(xml)) {
            if (!xml.isStartElement() || xml.name() != QLatin1String("si"))
                continue;
            QString text;
            if (!spreadsheetElementText(xml, text, true))
                break;
            // No sheet can point at more strings than it may hold cells.
            if (strings.size() >= kSpreadsheetMaxCells)
                return fail(QStringLiteral("too many shared strings"));
            // Cells refer to strings by position, so every si is appended, even one with empty
            // text; leaving one out would shift all later indexes.
            strings.append(text);
        }
        if (xml.hasError())
            return fail(QStringLiteral("shared strings: ") + xml.errorString());
    }

    int cells = 0;
    for (const auto &sp : sheetParts) {
        if (!zip.read(sp.second, part, why))
            return fail(why);
        Worksheet s;
        s.m_name = sp.first;
        QXmlStreamReader xml(part);
        int row = 0;
        int column = 0;
        // The declared used area ("A1:E20"); cells outside it make the sheet inconsistent.
        int lastDeclaredRow = kMaxRows, lastDeclaredColumn = kMaxColumns;
        while (spreadsheetNextElement(xml)) {
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("dimension")) {
                const QString ref = xml.attributes().value(QLatin1String("ref")).toString();
                // Takes the part after the last colon: "A1:E20" gives "E20", and a single "A1"
                // gives itself. Without a dimension the general limits stay in force.
                const QString last = ref.section(QLatin1Char(':'), -1);
                if (!last.isEmpty() && !spreadsheetCellRef(QStringRef(&last), lastDeclaredRow, lastDeclaredColumn))
                    return fail(QStringLiteral("bad dimension in ") + sp.first);
                continue;
            }
            if (xml.name() == QLatin1String("row")) {
                const QStringRef r = xml.attributes().value(QLatin1String("r"));
                bool ok = true;
                // A row without a number follows the previous one. Numbers may jump ahead but not
                // repeat or go back, so no row is read twice.
                const int next = r.isEmpty() ? row + 1 : r.toInt(&ok);
                if (!ok || next <= row || next > kMaxRows)
                    return fail(QStringLiteral("row out of range in ") + sp.first);
                row = next;
                column = 0;
                continue;
            }
            if (xml.name() != QLatin1String("c"))
                continue;
            if (row == 0)
                return fail(QStringLiteral("cell outside a row in ") + sp.first);
            const QXmlStreamAttributes a = xml.attributes();
            const QStringRef ref = a.value(QLatin1String("r"));
            // These defaults serve a cell without a reference: it stands right after the previous
            // cell of the row. A given reference must name the row it is in, and columns must
            // rise, so no cell occurs twice.
            int cellRow = row;
            int cellColumn = column + 1;
            if (!ref.isEmpty() && (!spreadsheetCellRef(ref, cellRow, cellColumn) || cellRow != row))
                return fail(QStringLiteral("bad cell reference in ") + sp.first);
            if (cellColumn <= column || cellColumn > kMaxColumns)
                return fail(QStringLiteral("bad cell reference in ") + sp.first);
            if (cellRow > lastDeclaredRow || cellColumn > lastDeclaredColumn)
                return fail(QStringLiteral("cell outside the dimension of ") + sp.first);
            column = cellColumn;
            const QString type = a.value(QLatin1String("t")).toString();
            QString value;
            QString inlineText;
            bool hasValue = false;
            // The cell's children: its value, an inline text; a formula is not ours.
            while (spreadsheetNextElement(xml) && xml.isStartElement()) {
                // spreadsheetElementText consumes each child up to its end tag, so the next end
                // tag is that of the cell itself and ends this loop.
                const QStringRef child = xml.name();
                if (child == QLatin1String("f"))
                    return fail(QStringLiteral("formula cell in ") + sp.first);
                QString text;
                if (!spreadsheetElementText(xml, text, true))
                    return fail(QStringLiteral("bad cell in ") + sp.first);
                if (child == QLatin1String("v")) {
                    value = text;
                    hasValue = true;
                } else if (child == QLatin1String("is")) {
                    inlineText = text;
                }
            }
            QVariant cell;
            if (type == QLatin1String("s")) {
                bool ok = false;
                // Both ends of the index are checked: with 3 strings, 0 to 2 are valid. A missing
                // value is an empty text, fails toInt and is refused.
                const int index = value.trimmed().toInt(&ok);
                if (!ok || index < 0 || index >= strings.size())
                    return fail(QStringLiteral("string index out of range in ") + sp.first);
                cell = strings.at(index);
            } else if (type == QLatin1String("inlineStr")) {
                cell = inlineText;
            } else if (type == QLatin1String("str")) {
                cell = value;
            } else if (type.isEmpty() || type == QLatin1String("n") || type == QLatin1String("b")) {
                // A cell without a value, for example one that only carries formatting, stays
                // invalid and is skipped below. Booleans come in as the numbers 0 and 1.
                if (hasValue) {
                    bool ok = false;
                    const double v = value.trimmed().toDouble(&ok);
                    if (!ok || !std::isfinite(v))
                        return fail(QStringLiteral("bad number in ") + sp.first);
                    cell = v;
                }
            } else {
                return fail(QStringLiteral("unsupported cell type in ") + sp.first);
            }
            if (!cell.isValid())
                continue;
            // Counts over all sheets and only cells that are kept; exactly kSpreadsheetMaxCells
            // still pass.
            if (++cells > kSpreadsheetMaxCells)
                return fail(QStringLiteral("too many cells"));
            s.m_cells.insert(qMakePair(cellRow, cellColumn), cell);
            s.m_lastRow = qMax(s.m_lastRow, cellRow);
            s.m_lastColumn = qMax(s.m_lastColumn, cellColumn);
        }
        if (xml.hasError())
            return fail(sp.first + QStringLiteral(": ") + xml.errorString());
        sheets.append(s);
    }
    m_sheets = sheets;
    return true;
}

QStringList BvSpreadsheet::sheetNames() const
{
    QStringList names;
    for (const Worksheet &s : m_sheets)
        names << s.m_name;
    return names;
}

// The pointer leads into m_sheets, so it must not be used after a later load or addSheet. An
// unknown name gives null.
const BvSpreadsheet::Worksheet *BvSpreadsheet::sheet(const QString &name) const
{
    for (const Worksheet &s : m_sheets)
        if (s.m_name == name)
            return &s;
    return nullptr;
}

// Lets addSheet refuse a name already in use; the comparison is exact, including case.
BvSpreadsheet::Worksheet *BvSpreadsheet::find(const QString &name)
{
    for (Worksheet &s : m_sheets)
        if (s.m_name == name)
            return &s;
    return nullptr;
}
