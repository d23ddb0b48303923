// The sectioned binary data file: 10,000 values of mixed kinds (Booleans, Longs, doubles, texts, blocks,
// ten to a section) written and read back through clsBinaryFile, against the same bytes laid out by a plain
// loop, written with QFile into a temporary file that is flushed and renamed (the durability CloseFile
// gives), then read back whole and decoded by a plain loop. Goal: at most 1.5x.
#include "BenchPair.h"

#include "core/clsBinaryFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kValues = 10000;

// Builds the text value for index i, so its length grows with the digit count of i (for example i
// = 3 inserts one digit, i = 1003 inserts four).
QString binaryBenchText(int i)
{
    return QStringLiteral("资产%1号设备").arg(i);
}

// Appends v as four little-endian bytes, the form the reader decodes with qFromLittleEndian.
void binaryBenchPut32(QByteArray &b, qint32 v)
{
    char x[4];
    qToLittleEndian<qint32>(v, x);
    b.append(x, 4);
}

void binaryBenchSync(const QString &path)
{
    // Flushes the file to disk through a separate read-only descriptor; if the open fails, the
    // flush is skipped without any report.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

const QByteArray &binaryBenchBlock()
{
    // Built once and shared by both sides, so every block holds the same 64 bytes and its size
    // adds the same amount to each sum.
    static const QByteArray block(64, 'b');
    return block;
}

// Our side: write through the class, read back through it.
double binaryBenchOurs(const QString &path)
{
    clsBinaryFile w;
    w.OpenFileForWrite(path);
    w.FileType = QStringLiteral("bench");
    for (int i = 0; i < kValues; ++i) {
        // A section starts every ten values, giving 1,000 sections named S0 to S999; the reader
        // relies on exactly ten values per section.
        if (i % 10 == 0)
            w.AddSect(QStringLiteral("S%1").arg(i / 10));
        switch (i % 5) {
        case 0: w.WriteBool(i % 2 == 0); break;
        case 1: w.WriteLong(i); break;
        case 2: w.WriteDouble(i * 0.25); break;
        case 3: w.WriteString(binaryBenchText(i)); break;
        default: w.WriteBinary(binaryBenchBlock()); break;
        }
    }
    // The reader opens the same path, so the write must be closed and complete first.
    w.CloseFile();
    clsBinaryFile r;
    r.OpenFileForRead(path);
    double sum = 0;
    // Sections are numbered from 1 here; i rebuilds the value index, so (s - 1) * 10 + k picks the
    // same kind the writer used at that position.
    for (int s = 1; s <= r.SectCount(); ++s) {
        r.IndexBlock(s);
        for (int k = 0; k < 10; ++k) {
            const int i = (s - 1) * 10 + k;
            switch (i % 5) {
            case 0: sum += r.ReadBool() ? 1 : 0; break;
            case 1: sum += r.ReadLong(); break;
            case 2: sum += r.ReadDouble(); break;
            case 3: sum += r.ReadString().size(); break;
            default: sum += r.ReadBinary().size(); break;
            }
        }
    }
    return sum;
}

// The plain side: the same bytes by hand, QFile, flush, rename; read whole and decode.
double binaryBenchPlain(const QString &path)
{
    // The first 1024 bytes are left zero as the header; the magic, section count and index
    // position are written into them only after the data and index are laid out.
    QByteArray b(1024, '\0');
    QList<qint32> sections;
    for (int i = 0; i < kValues; ++i) {
        if (i % 10 == 0)
            sections << qint32(b.size() + 1);
        switch (i % 5) {
        case 0: {
            // True is two 0xFF bytes and false is two zero bytes; the reader tests only the first
            // and skips both.
            const char v[2] = {char(i % 2 == 0 ? 0xFF : 0), char(i % 2 == 0 ? 0xFF : 0)};
            b.append(v, 2);
            break;
        }
        case 1: binaryBenchPut32(b, i); break;
        case 2: {
            const double d = i * 0.25;
            char x[8];
            // The double keeps host byte order; the reader copies it back the same way.
            std::memcpy(x, &d, 8);
            b.append(x, 8);
            break;
        }
        case 3: {
            const QByteArray t = binaryBenchText(i).toUtf8();
            binaryBenchPut32(b, qint32(t.size()));
            b.append(t);
            break;
        }
        default:
            binaryBenchPut32(b, qint32(binaryBenchBlock().size()));
            b.append(binaryBenchBlock());
            break;
        }
    }
    // The index begins right after these 16 bytes, so indexPos is taken only once they are
    // appended.
    b.append(QByteArray(16, char(0xFF)));
    const qint32 indexPos = qint32(b.size() + 1);
    for (int s = 0; s < sections.size(); ++s) {
        QByteArray slot(16, '\0');
        const QByteArray name = QByteArray("S") + QByteArray::number(s);
        // Each 16-byte slot holds the name length, then the name bytes, and the section position
        // at byte 12.
        slot[0] = char(name.size());
        std::memcpy(slot.data() + 1, name.constData(), size_t(name.size()));
        qToLittleEndian<qint32>(sections.at(s), slot.data() + 12);
        b.append(slot);
    }
    std::memcpy(b.data(), "Tolvek DATA", 11);
    qToLittleEndian<qint32>(qint32(sections.size()), b.data() + 64);
    qToLittleEndian<qint32>(indexPos, b.data() + 68);
    const QString tmp = path + QStringLiteral(".tmp");
    {
        // The inner scope closes the QFile, writing out its buffer, before the sync and the
        // rename.
        QFile f(tmp);
        f.open(QIODevice::WriteOnly);
        f.write(b);
    }
    binaryBenchSync(tmp);
    QFile::rename(tmp, path);

    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray in = f.readAll();
    const qint32 count = qFromLittleEndian<qint32>(in.constData() + 64);
    // Converts the stored one-based position to a byte offset; 1025 becomes 1024.
    const qint32 index = qFromLittleEndian<qint32>(in.constData() + 68) - 1;
    double sum = 0;
    for (int s = 0; s < count; ++s) {
        qint64 at = qFromLittleEndian<qint32>(in.constData() + index + s * 16 + 12) - 1;
        for (int k = 0; k < 10; ++k) {
            const int i = s * 10 + k;
            switch (i % 5) {
            case 0: sum += in.at(int(at)) ? 1 : 0; at += 2; break;
            case 1: sum += qFromLittleEndian<qint32>(in.constData() + at); at += 4; break;
            case 2: {
                double d;
                std::memcpy(&d, in.constData() + at, 8);
                sum += d;
                at += 8;
                break;
            }
            case 3: {
                const qint32 n = qFromLittleEndian<qint32>(in.constData() + at);
                // Adds the decoded text's length in UTF-16 units.
                sum += QString::fromUtf8(in.constData() + at + 4, n).size();
                at += 4 + n;
                break;
            }
            default: {
                const qint32 n = qFromLittleEndian<qint32>(in.constData() + at);
                sum += QByteArray(in.constData() + at + 4, n).size();
                at += 4 + n;
                break;
            }
            }
        }
    }
    return sum;
}

void BM_BinaryFileAgainstQFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.dat"));
    const QString plain = dir.filePath(QStringLiteral("plain.dat"));
    double a = 0, b = 0;
    for (auto _ : state) {
        // Removes both files before each run, so neither side finds an earlier file.
        auto reset = [&] {
            QFile::remove(ours);
            QFile::remove(plain);
        };
        // Runs 15 alternating rounds and stores the pair results under the "binary" key; a and b
        // keep only the last run's sums.
        lwbench::pairResults()["binary"] =
            lwbench::alternate(15, reset, [&] { a = binaryBenchPlain(plain); }, [&] { b = binaryBenchOurs(ours); });
    }
    // The two sums match only if both sides decoded the same values.
    if (a != b)
        state.SkipWithError("the two sides read different values");
}

// One iteration only, because the rounds are repeated inside alternate.
BENCHMARK(BM_BinaryFileAgainstQFile)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    // Both print calls are given the "binary" key under which the benchmark stored its results.
    lwbench::printPair("binary file, 10,000 values", "binary", "QFile", "clsBinaryFile", "(goal <= 1.5x)");
    lwbench::printCold("binary file, 10,000 values", "binary", "QFile", "clsBinaryFile");
    benchmark::Shutdown();
    return 0;
}
