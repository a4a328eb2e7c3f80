// The sample pictures of the interface framework: Res-Tex/interface.tex painted from the
// recipe lists in data/sample/interface/, Res-Tex/item.tex with one icon per item of
// data/sample/gamedata/items.csv, Res-Tex/Prolog.tex from prolog.txt, and the front end's
// archives (select.tex, face.tex, load.tex, ...) from the recipe lists in data/sample/frontend/,
// and Res-Tex/tutorial.tex from data/sample/tutorial/pictures.txt.
#include "tools/databuilder/SampleRegistry.h"

#include "core/services/WaveWriter.h"
#include "interface/FrameAnimationInfo.h"
#include "tools/databuilder/Painter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The line feed is not in the set because the callers have already cut the text at it. Dropping
// the carriage return here is what lets the recipe lists have either kind of line end.
std::string Trim(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos)
        return std::string();
    const size_t end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

// An empty part in the middle is kept, so "a||b" gives three parts, but nothing follows a trailing
// separator: "a|b|" gives two. Callers must test the size before they index.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(Trim(part));
    return parts;
}

bool ReadLines(const SampleContext& ctx, const std::string& relative, std::vector<std::string>* lines)
{
    std::string text;
    if (!ctx.ReadSource(relative, &text))
        return false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Trimming comes before the test for '#', so an indented comment is skipped too. Lines are
        // appended to whatever the caller's vector already holds.
        const std::string trimmed = Trim(line);
        if (!trimmed.empty() && trimmed[0] != '#')
            lines->push_back(trimmed);
    }
    return true;
}

// Reads colours separated by blanks, each written as exactly eight characters of hexadecimal with
// alpha first, such as FF3A5F7D. Requiring all eight catches a colour written without its alpha.
// Empty text succeeds with no colours; Paint then refuses any recipe, as each needs at least one.
bool ParseColours(const std::string& text, std::vector<uint32_t>* colours)
{
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(word.c_str(), &end, 16);
        if (end == word.c_str() || *end != '\0' || word.size() != 8)
            return false;
        colours->push_back(static_cast<uint32_t>(value));
    }
    return true;
}

// Numbers "-" (the name as it is), "N", "A-B" or "A,B,C".
bool ParseNumbers(const std::string& text, std::vector<int>* numbers)
{
    if (text == "-") {
        // -1 is the mark for an unnumbered entry. AddRecipeList then uses the name unchanged, and
        // the recipes that depend on a number refuse it.
        numbers->push_back(-1);
        return true;
    }
    int a = 0, b = 0;
    char dash = 0;
    std::istringstream range(text);
    // "3-5" gives 3, 4 and 5, and a range holds at most 1000 numbers. Other forms fall through to
    // the list below: "1,2,3" stops here with a comma in `dash`, and "7" has nothing left to read.
    // A reversed range such as "5-3" also falls through, and fails there as no whole number.
    if ((range >> a >> dash >> b) && dash == '-' && a <= b && b - a < 1000) {
        for (int n = a; n <= b; ++n)
            numbers->push_back(n);
        return true;
    }
    for (const std::string& part : Split(text, ',')) {
        char* end = nullptr;
        const long n = std::strtol(part.c_str(), &end, 10);
        if (part.empty() || *end != '\0')
            return false;
        numbers->push_back(static_cast<int>(n));
    }
    // Empty text splits into no parts and ends up here, so an empty number field is an error; a
    // name without a number must say "-".
    return !numbers->empty();
}

// One piece of a nine-piece frame: the border runs along the sides the piece lies on.
void PaintBalloonPiece(CPainter& canvas, int piece, uint32_t border, uint32_t fill)
{
    const int w = canvas.Width(), h = canvas.Height();
    canvas.Fill(fill);
    // Pieces run row by row from the top left: piece 5 is row 1, column 2 and gets a right border,
    // piece 4 is the centre and gets the fill alone. The corner texel is cleared last because the
    // border lines cross it.
    const int row = piece / 3, column = piece % 3;
    if (row == 0)
        canvas.FillRect(0, 0, w, 1, border);
    if (row == 2)
        canvas.FillRect(0, h - 1, w, 1, border);
    if (column == 0)
        canvas.FillRect(0, 0, 1, h, border);
    if (column == 2)
        canvas.FillRect(w - 1, 0, 1, h, border);
    // Rounded outer corner: the corner texel itself stays clear.
    if (row != 1 && column != 1)
        canvas.Put(column == 0 ? 0 : w - 1, row == 0 ? 0 : h - 1, 0);
}

// Returns false for an unknown recipe, too few colours or an unsuitable number; the caller turns
// that into an error naming the line. Size and label are the caller's concern.
bool Paint(const std::string& recipe, const std::vector<uint32_t>& c, int number, CPainter& canvas)
{
    // Each branch tests this before it touches `c`, so a recipe that is short of colours drops
    // through the whole chain to the final false instead of reading past the vector.
    auto need = [&](size_t n) { return c.size() >= n; };
    const int w = canvas.Width(), h = canvas.Height();
    // Two recipes carry a value after a colon: "bar:0.5" a share, "gauge:4" a frame count.
    // "balloon" takes the piece from the entry's number, while "balloon5" names it itself and so
    // also works for an unnumbered entry, whose number is -1.
    if (recipe == "fill" && need(1))
        canvas.Fill(c[0]);
    else if (recipe == "vgrad" && need(2))
        canvas.VerticalGradient(0, 0, w, h, c[0], c[1]);
    else if (recipe == "hgrad" && need(2))
        canvas.HorizontalGradient(0, 0, w, h, c[0], c[1]);
    else if (recipe == "bevel" && need(3)) {
        canvas.Fill(c[0]);
        canvas.Bevel(0, 0, w, h, c[1], c[2]);
    } else if (recipe.compare(0, 4, "bar:") == 0 && need(2))
        canvas.Bar(0, 0, w, h, std::atof(recipe.c_str() + 4), c[0], c[1]);
    else if (recipe == "arc" && need(2)) {
        canvas.Fill(c[0]);
        canvas.Arc(w / 2.0, h / 2.0, (w < h ? w : h) / 2.0, 2.0, 0.0, 360.0, c[1]);
    } else if (recipe == "checker" && need(2))
        canvas.Checker(c[0], c[1]);
    else if (recipe == "balloon" && need(2) && number >= 0 && number <= 8)
        PaintBalloonPiece(canvas, number, c[0], c[1]);
    else if (recipe.compare(0, 7, "balloon") == 0 && recipe.size() == 8 && recipe[7] >= '0' &&
             recipe[7] <= '8' && need(2))
        PaintBalloonPiece(canvas, recipe[7] - '0', c[0], c[1]);
    else if (recipe.compare(0, 6, "gauge:") == 0 && need(2) && number >= 0) {
        // Frame `number` of an N-frame gauge: (number + 1) / N of the bar filled.
        const int frames = std::atoi(recipe.c_str() + 6);
        // For "gauge:4", number 0 fills a quarter and number 3 the whole bar; number 4 is refused.
        // atoi gives 0 for text that is no number, so this test also guards the division below.
        if (frames <= 0 || number >= frames)
            return false;
        canvas.Bar(0, 0, w, h, double(number + 1) / frames, c[0], c[1]);
    } else if (recipe == "digits" && need(2)) {
        // A strip of the digits 0-9, one cell of w / 10 pixels each, every cell its own
        // shade so that a drawn digit tells which cell was cut.
        const int cell = w / 10;
        for (int d = 0; d < 10; ++d) {
            // The mix runs from 0 for digit 0 to 1 for digit 9, in steps of a ninth. The digit
            // itself is centred in its cell as a glyph 5 wide and 7 high.
            canvas.FillRect(d * cell, 0, cell, h, MixArgb(c[0], 0xFF404040, d / 9.0));
            canvas.Text(d * cell + (cell - 5) / 2, (h - 7) / 2, std::string(1, char('0' + d)), c[1]);
        }
    } else if (recipe == "minus" && need(2)) {
        canvas.Fill(c[0]);
        // The stroke is two pixels high and leaves one pixel free at each side: a picture 12 high
        // gets it in rows 5 and 6.
        canvas.FillRect(1, h / 2 - 1, w - 2, 2, c[1]);
    } else
        return false;
    return true;
}

// Every list adds to the one archive, where a later entry of a name would silently replace
// an earlier one: `defined` holds the names already added, and a second definition fails.
bool AddRecipeList(const SampleContext& ctx, const std::string& relative, CArchiveWriter& archive,
                   std::set<std::string>& defined)
{
    // A picture line reads "name | numbers | WIDTHxHEIGHT | recipe | colours | label", where the
    // label may be left out. The first bad line ends the whole list, with entries already added to
    // the archive, so the caller must not write the archive after a false.
    std::vector<std::string> lines;
    if (!ReadLines(ctx, relative, &lines))
        return false;
    for (const std::string& line : lines) {
        const std::vector<std::string> f = Split(line, '|');
        // "name | - | text | BYTES": an entry holding the text itself, not a picture.
        if (f.size() >= 4 && f[2] == "text") {
            // A text entry cannot be numbered, hence the "-" in the second field. Its text has
            // been trimmed by Split and cannot hold a '|', which would start another field.
            if (f[0].empty() || f[0].size() > 11 || f[1] != "-")
                return ctx.Fail("bad text line in " + relative + ": " + line);
            if (!defined.insert(f[0]).second)
                return ctx.Fail("entry defined twice: " + f[0] + " (again in " + relative + ")");
            archive.AddEntry(f[0], f[3].data(), f[3].size());
            continue;
        }
        std::vector<int> numbers;
        std::vector<uint32_t> colours;
        int w = 0, h = 0;
        char x = 0;
        // This runs before the field count is checked, so a line without a third field gets an
        // empty string here and is refused just below.
        std::istringstream size(f.size() > 2 ? f[2] : "");
        // The field count is tested first because the later tests index f[1] and f[4]. Sizes are
        // limited to 1 to 2048 each way, which keeps a mistyped number from asking for a huge
        // canvas.
        if (f.size() < 5 || !ParseNumbers(f[1], &numbers) || !(size >> w >> x >> h) || x != 'x' ||
            w <= 0 || h <= 0 || w > 2048 || h > 2048 || !ParseColours(f[4], &colours))
            return ctx.Fail("bad line in " + relative + ": " + line);
        const std::string label = f.size() > 5 ? f[5] : std::string();
        // One line can define a whole series: the name "btn%02d" with the numbers 1-3 adds btn01,
        // btn02 and btn03, each painted with its own number.
        for (int number : numbers) {
            char name[64];
            // With a number, the name is a printf format and needs exactly one int conversion,
            // such as %d or %02d. If it has none, each number gives the same name and the second
            // one fails as a duplicate. An unnumbered name goes through "%s", so a percent sign in
            // it stays as it is.
            if (number < 0)
                std::snprintf(name, sizeof name, "%s", f[0].c_str());
            else
                std::snprintf(name, sizeof name, f[0].c_str(), number);
            // snprintf may have cut the name at 63 characters, but what is left is still over the
            // limit, so a cut name cannot slip through.
            if (std::strlen(name) > 11)
                return ctx.Fail("entry name longer than 11 characters: " + std::string(name));
            if (!defined.insert(name).second)
                return ctx.Fail("entry defined twice: " + std::string(name) + " (again in " + relative + ")");
            CPainter canvas(w, h);
            if (!Paint(f[3], colours, number, canvas))
                return ctx.Fail("bad recipe in " + relative + ": " + line);
            // Drawn after the recipe, which would otherwise paint over it. A label 20 pixels wide
            // on a picture of 64 starts at x = 22.
            if (!label.empty())
                canvas.Text((w - CPainter::TextWidth(label)) / 2, (h - 7) / 2, label, 0xFFFFFFFF);
            const std::vector<uint8_t> dds = WriteDds(canvas);
            archive.AddEntry(name, dds.data(), dds.size());
        }
    }
    return true;
}

bool WriteInterface(const SampleContext& ctx)
{
    CArchiveWriter archive;
    // Shared by all the lists below, so a name used in hud.txt cannot be used again in chat.txt. A
    // new list has to be added to this chain; unlike the front end's lists, these are not found by
    // scanning the folder.
    std::set<std::string> defined;
    if (!AddRecipeList(ctx, "data/sample/interface/framework.txt", archive, defined) ||
        !AddRecipeList(ctx, "data/sample/interface/hud.txt", archive, defined) ||
        !AddRecipeList(ctx, "data/sample/interface/menu.txt", archive, defined) ||
        !AddRecipeList(ctx, "data/sample/interface/warp-windows.txt", archive, defined) ||
        !AddRecipeList(ctx, "data/sample/interface/chat.txt", archive, defined) ||
        !AddRecipeList(ctx, "data/sample/interface/item-windows.txt", archive, defined) ||
        !AddRecipeList(ctx, "data/sample/interface/city-frame.txt", archive, defined) ||
        !AddRecipeList(ctx, "data/sample/interface/hud-overlays.txt", archive, defined) ||
        !AddRecipeList(ctx, "data/sample/interface/trade-windows.txt", archive, defined) ||
        !AddRecipeList(ctx, "data/sample/interface/missions.txt", archive, defined) ||
        !AddRecipeList(ctx, "data/sample/interface/formation.txt", archive, defined) ||
        !AddRecipeList(ctx, "data/sample/interface/community.txt", archive, defined) ||
        !AddRecipeList(ctx, "data/sample/interface/music-player.txt", archive, defined) ||
        !AddRecipeList(ctx, "data/sample/interface/faq.txt", archive, defined) ||
        !AddRecipeList(ctx, "data/sample/interface/quest-help.txt", archive, defined))
        return false;
    return ctx.WriteArchive(archive, "Res-Tex/interface.tex");
}

// Icon colour per item kind (kinds beyond the table wrap around).
uint32_t KindColour(int kind)
{
    static const uint32_t colours[] = {0xFFC04040, 0xFF40A0C0, 0xFF60C060, 0xFFC0A040, 0xFF8060C0,
                                       0xFF40C0A0, 0xFFC06090, 0xFF909090};
    const int count = static_cast<int>(sizeof colours / sizeof colours[0]);
    // In C++ the remainder of a negative number is negative or zero, so the count is added before
    // the second remainder: kind 9 gives colour 1, kind -1 gives colour 7.
    return colours[((kind % count) + count) % count];
}

std::vector<uint8_t> PaintIcon(uint32_t colour, const std::string& label)
{
    CPainter canvas(28, 28);
    // Mixes 35 percent white into the kind's colour at one end of the gradient and 35 percent
    // black at the other, so icons of one kind keep a recognisable hue.
    canvas.VerticalGradient(0, 0, 28, 28, MixArgb(colour, 0xFFFFFFFF, 0.35), MixArgb(colour, 0xFF000000, 0.35));
    canvas.Bevel(0, 0, 28, 28, 0xFFFFFFFF, 0xFF000000);
    canvas.Text((28 - CPainter::TextWidth(label)) / 2, 11, label, 0xFFFFFFFF);
    return WriteDds(canvas);
}

bool WriteItemIcons(const SampleContext& ctx)
{
    std::string text;
    // Parses items.csv by itself, apart from the game-data writer, and asks for just the first 22
    // columns. Moving the kind or the picture number in the table means changing the indices here
    // as well.
    if (!ctx.ReadSource("data/sample/gamedata/items.csv", &text))
        return false;
    CArchiveWriter archive;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> f = Split(line, ',');
        // number, kind, ..., modelNumber (the picture number), shipped
        if (f.size() < 22)
            return ctx.Fail("bad line in items.csv: " + line);
        const int kind = std::atoi(f[1].c_str());
        const long picture = std::atol(f[20].c_str());
        char name[16];
        // The entry name is the picture number padded to eight digits, so 7 becomes 00000007.
        // Items may share a picture number; no duplicate check is made here, and the icon of the
        // last such row stands.
        std::snprintf(name, sizeof name, "%08ld", picture);
        const std::vector<uint8_t> icon = PaintIcon(KindColour(kind), "K" + std::to_string(kind));
        archive.AddEntry(name, icon.data(), icon.size());
    }
    // The icon shown for any picture number the archive lacks.
    CPainter fallback(28, 28, 0xFFFF00FF);
    fallback.Bevel(0, 0, 28, 28, 0xFFFFFFFF, 0xFF000000);
    fallback.Text(12, 11, "?", 0xFFFFFFFF);
    const std::vector<uint8_t> dds = WriteDds(fallback);
    // Added after the loop, so it also takes the place of an icon whose item uses picture number
    // 7900270.
    archive.AddEntry("07900270", dds.data(), dds.size());
    return ctx.WriteArchive(archive, "Res-Tex/item.tex");
}

// Zero-fills the field first, so the copy is terminated and the unused bytes are the same on every
// run. A field of 16 keeps up to 15 characters; `size` must be at least 1, or size - 1 would wrap
// around.
void CopyName(char* out, size_t size, const std::string& name)
{
    std::memset(out, 0, size);
    std::memcpy(out, name.data(), name.size() < size - 1 ? name.size() : size - 1);
}

// A frame animation archive from its recipe list data/sample/interface/RECIPE.txt.
bool WriteFrameAnimation(const SampleContext& ctx, const std::string& recipe, const std::string& archivePath)
{
    std::vector<std::string> lines;
    if (!ReadLines(ctx, "data/sample/interface/" + recipe + ".txt", &lines))
        return false;
    // Each line of the list begins with "max", "sound" or "frame". The header starts zeroed, so a
    // list without a "max" line leaves the time at 0 and one without sounds leaves both names
    // empty.
    FrameAnimationHeader header{};
    std::vector<FrameAnimationFrame> frames;
    CArchiveWriter archive;
    int sounds = 0;
    for (const std::string& line : lines) {
        std::istringstream f(line);
        std::string word, entry;
        f >> word;
        // A "max" line whose value does not parse does not continue here; it falls through to the
        // frame test, which rejects any other word and reports the line.
        if (word == "max" && (f >> header.maxSeconds))
            continue;
        // The header has room for two sound names. A third "sound" line fails this condition and
        // is reported as a bad line by the frame test below.
        if (word == "sound" && sounds < 2) {
            ToneSpec tone = {22050, 16, 1, 0, 0, 0};
            // The line supplies the entry name, frequency, length and amplitude; the remaining
            // settings are fixed above. The length must be over 0 and at most 30 seconds, which
            // bounds the wave built in memory.
            if (!(f >> entry >> tone.frequency >> tone.seconds >> tone.amplitude) || entry.size() > 11 ||
                tone.seconds <= 0 || tone.seconds > 30)
                return ctx.Fail("bad line in " + recipe + ".txt: " + line);
            const std::vector<uint8_t> wave = MakeToneWave(tone);
            archive.AddEntry(entry, wave.data(), wave.size());
            // The order of the lines decides the slot: the first sound goes to firstSound, the
            // next to secondSound.
            CopyName(sounds == 0 ? header.firstSound : header.secondSound, 16, entry);
            ++sounds;
            continue;
        }
        FrameAnimationFrame frame{};
        std::string top, bottom, label;
        if (word != "frame" || !(f >> entry >> frame.delay >> frame.display >> top >> bottom) ||
            entry.size() > 11)
            return ctx.Fail("bad line in " + recipe + ".txt: " + line);
        // Takes the rest of the line, so unlike the entry name a label may contain spaces. It may
        // also be missing, which gives an empty label.
        std::getline(f, label);
        label = Trim(label);
        std::vector<uint32_t> colours;
        // Each of the two words was read without blanks and must parse as one colour, so success
        // means that colours[0] and colours[1] both exist.
        if (!ParseColours(top + " " + bottom, &colours))
            return ctx.Fail("bad colours in " + recipe + ".txt: " + line);
        CPainter canvas(1024, 768);
        canvas.VerticalGradient(0, 0, 1024, 768, colours[0], colours[1]);
        canvas.Text((1024 - CPainter::TextWidth(label)) / 2, 380, label, 0xFFFFFFFF);
        const std::vector<uint8_t> dds = WriteDds(canvas);
        archive.AddEntry(entry, dds.data(), dds.size());
        // The frame refers to its picture by entry name, so this must be the same name as the one
        // given to AddEntry.
        CopyName(frame.picture, sizeof frame.picture, entry);
        frames.push_back(frame);
    }
    // The count is known only after the last line, so the "info" entry is built at the end: the
    // header, then the frames in list order without a gap, copied as raw structure bytes.
    header.frameCount = static_cast<int32_t>(frames.size());
    std::vector<uint8_t> info(sizeof header + frames.size() * sizeof(FrameAnimationFrame));
    std::memcpy(info.data(), &header, sizeof header);
    // With no frames, data() may be a null pointer, which memcpy must not be given even for a
    // length of zero.
    if (!frames.empty())
        std::memcpy(info.data() + sizeof header, frames.data(), frames.size() * sizeof(FrameAnimationFrame));
    // "info" is therefore taken in these archives: a picture or sound of that name in the list
    // would be replaced by this entry.
    archive.AddEntry("info", info.data(), info.size());
    return ctx.WriteArchive(archive, archivePath);
}

// The prologue of a new character, the short animation that opens the nation choice and
// the cinema that ends the salvage mission (its quest's cinema number 30).
bool WritePrologue(const SampleContext& ctx)
{
    // Stops at the first list that fails; archives finished before it stay written.
    return WriteFrameAnimation(ctx, "prolog", "Res-Tex/Prolog.tex") &&
           WriteFrameAnimation(ctx, "influence", "Res-Tex/Influence.tex") &&
           WriteFrameAnimation(ctx, "salvage-cinema", "Res-Tex/30.tex");
}

// Every recipe list data/sample/frontend/NAME.txt or NAME-PART.txt goes into
// Res-Tex/NAME.tex; several lists may fill one archive (they are added in name order), so
// that each screen keeps its own pictures in its own list.
bool WriteFrontend(const SampleContext& ctx)
{
    namespace fs = std::filesystem;
    const fs::path folder = ctx.SourcePath("data/sample/frontend");
    std::error_code error;
    // A missing folder is no failure: the step succeeds and writes no front-end archives.
    if (!fs::is_directory(folder, error))
        return true;
    std::map<std::string, std::vector<std::string>> lists;   // archive -> list files
    // If the folder cannot be opened, the iterator starts at its end, the loop does not run, and
    // `error` is reported below.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        if (!entry.is_regular_file() || entry.path().extension() != ".txt")
            continue;
        const std::string stem = entry.path().stem().string();
        // Everything up to the first '-' names the archive: load-bars.txt and load.txt both go
        // into load.tex. Without a dash, find returns npos and substr takes the whole stem. An
        // archive name itself can hold no dash.
        lists[stem.substr(0, stem.find('-'))].push_back(file);
    }
    if (error)
        return ctx.Fail("cannot list data/sample/frontend: " + error.message());
    for (auto& [name, files] : lists) {
        // A directory is listed in no particular order, so sorting makes the entry order the same
        // on every machine.
        std::sort(files.begin(), files.end());
        CArchiveWriter archive;
        // Made anew for each archive: lists that share an archive must not repeat a name, but two
        // archives may use the same one.
        std::set<std::string> defined;
        for (const std::string& file : files)
            if (!AddRecipeList(ctx, "data/sample/frontend/" + file, archive, defined))
                return false;
        if (!ctx.WriteArchive(archive, "Res-Tex/" + name + ".tex"))
            return false;
    }
    return true;
}

// Res-Tex/tutorial.tex: the tutorial's pages, buttons, digits, key and mouse pictures and
// outlines, from data/sample/tutorial/pictures.txt.
bool WriteTutorial(const SampleContext& ctx)
{
    CArchiveWriter archive;
    std::set<std::string> defined;
    // The archive is written only when the whole list was added; after a bad line no tutorial.tex
    // is produced by this run.
    return AddRecipeList(ctx, "data/sample/tutorial/pictures.txt", archive, defined) &&
           ctx.WriteArchive(archive, "Res-Tex/tutorial.tex");
}

bool WriteInterfaceSamples(const SampleContext& ctx)
{
    // The groups share no state, so their order matters only on failure: the first one that fails
    // keeps the later ones from running.
    return WriteInterface(ctx) && WriteItemIcons(ctx) && WritePrologue(ctx) && WriteFrontend(ctx) &&
           WriteTutorial(ctx);
}

} // namespace

YVEX_SAMPLE_WRITER(Interface, 600, WriteInterfaceSamples);
