/*
 * Reads a log with all its parts, picks the channels to draw, settles the time span, paints the
 * plot into an RGB32 image and writes it as a PNG. RunPlot checks the --png target against every
 * log part and its .meta.json before anything is read. It then reads the log, chooses channels,
 * draws and writes. Each failure puts one "darvex-cli:" line on err and returns its exit status
 * before any file is written. ChosenChannels maps the comma-split --channels pieces back to
 * channel indexes, rejoining pieces for names that themselves hold commas.
 */
#include "cli/plot_command.h"

#include <QBuffer>
#include <QImage>

#include "cli/cli_job.h"
#include "files/output_target.h"
#include "files/replacing_file.h"
#include "log/log_parts.h"
#include "log/log_plot.h"

namespace darvex {

std::vector<int> ChosenChannels(const LogData& log, const std::vector<std::string>& pieces,
                                std::string& error) {
    auto find = [&](const std::string& name) {
        for (std::size_t c = 0; c < log.channels.size(); ++c)
            if (log.channels[c].name == name) return int(c);
        return -1;
    };
    std::vector<int> chosen;
    // The scan is greedy from each start piece: every longer join that names a channel replaces
    // the shorter match, so the longest name wins. For example, pieces "a","b","c" with channels
    // "a" and "a,b" give "a,b" with next = 2, and then "c" must name a channel on its own.
    // Repeated names are kept, so a channel can be chosen twice.
    for (std::size_t i = 0; i < pieces.size();) {
        // The longest run of pieces that names a channel.
        int found = -1;
        std::size_t next = i + 1;
        std::string name;
        for (std::size_t j = i; j < pieces.size(); ++j) {
            name += (j > i ? "," : "") + pieces[j];
            if (const int c = find(name); c >= 0) {
                found = c;
                next = j + 1;
            }
        }
        // One piece that starts no name fails the whole list, and the message lists every channel
        // the log has.
        if (found < 0) {
            std::string names;
            for (const LogChannel& c : log.channels) names += (names.empty() ? "" : ", ") + c.name;
            error = "the log has no channel " + ShortQuote(pieces[i]) + " (it has: " + names + ")";
            // An empty result is the failure signal, and RunPlot tests emptiness rather than
            // `error`.
            return {};
        }
        chosen.push_back(found);
        i = next;
    }
    return chosen;
}

int RunPlot(const CliOptions& o, std::ostream& out, std::ostream& err) {
    const std::string& file = o.args[0];
    std::vector<FileInUse> inUse;
    // Each part and its description count as in use, so a --png naming any of them is refused
    // before reading.
    for (const std::string& part : LogParts(file))
        inUse.insert(inUse.end(), {{part, "the log being plotted"},
                                   {part + ".meta.json", "the log's description"}});
    if (const std::string why = CheckOutputTarget("--png", o.png, inUse); !why.empty()) {
        err << "darvex-cli: " << why << "\n";
        return kExitUsage;
    }
    LogData log;
    LogReadOptions read;
    read.language = o.lang;
    // Any other --time-unit text leaves read.unit at its default.
    if (o.timeUnit == "s") read.unit = TimeUnit::Seconds;
    if (o.timeUnit == "ms") read.unit = TimeUnit::Milliseconds;
    const LogReadResult r = ReadLogParts(file, log, read);
    // A time column with no unit is a usage error, since a flag cures it; any other read failure
    // exits with kExitUnit.
    if (r.status == LogReadResult::UnitUnknown) {
        err << "darvex-cli: " << file << ": the time column " << ShortQuote(r.timeHeader)
            << " names no unit; give --time-unit s or --time-unit ms\n";
        return kExitUsage;
    }
    if (!r.ok()) {
        err << "darvex-cli: " << r.error << "\n";
        return kExitUnit;
    }
    // Notes and skipped rows are only reported and do not stop the plot.
    for (const std::string& note : log.notes) err << "darvex-cli: " << note << "\n";
    if (log.badRows > 0)
        err << "darvex-cli: " << file << ": " << log.badRows << " bad row(s) skipped, the first "
            << "at line " << log.firstBadLine << ": " << log.firstBadReason << "\n";

    PlotView view;
    view.log = &log;
    if (o.channels.empty()) {
        for (std::size_t c = 0; c < log.channels.size(); ++c) view.channels.push_back(int(c));
    } else {
        std::string error;
        view.channels = ChosenChannels(log, o.channels, error);
        if (view.channels.empty()) {
            err << "darvex-cli: " << file << ": " << error << "\n";
            return kExitUsage;
        }
    }
    // --from and --to each override one end of the span that FitTime set, independently.
    FitTime(view);
    if (o.from) view.from = *o.from;
    if (o.to) view.to = *o.to;
    // Equal ends count as an empty span and are refused as well.
    if (view.to <= view.from) {
        err << "darvex-cli: --from must be before --to, and the log runs from " << log.times.front()
            << " to " << log.times.back() << " s\n";
        return kExitUsage;
    }
    // The PNG is encoded into memory first, so the target is touched only by
    // ReplacingFile::Replace, and only after encoding succeeded.
    QImage image(o.width, o.height, QImage::Format_RGB32);
    DrawPlot(image, view, ClassicPlotColours());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    std::string why;
    if (!image.save(&buffer, "PNG") || !ReplacingFile::Replace(o.png, bytes.toStdString(), why)) {
        err << "darvex-cli: cannot write the image " << o.png << ": " << why << "\n";
        return kExitUnit;
    }
    out << "plotted " << view.channels.size() << " channel(s), " << log.times.size()
        << " rows, into " << o.png << "\n";
    return kExitOk;
}

}  // namespace darvex
