/*
 * Checks and loads TrueType files, measures text, builds glyph distance fields and chooses the
 * file behind each UI face. Load reads a file and passes its bytes to LoadData, which hands them
 * to stb_truetype only after ValidateFontData accepts them. A Font whose info is null still
 * measures text, from fixed proportions of the size. Fonts::Get searches for a file on the first
 * request and keeps the outcome in one shared FontState; Configure and ConfigureDisplay clear the
 * loaded flags, so the next Get searches again.
 */
#include "engine/ui/Font.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#endif
#include <type_traits>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"

namespace engine {

namespace {

// Bounded big-endian reads over one font file. stb_truetype trusts every
// offset it reads; these checks walk what it will read, so a truncated or
// garbage file is refused before it can send the rasteriser out of bounds.
class FontBytes {
public:
    // Borrows the bytes without copying them, so the buffer must outlive this object.
    FontBytes(const unsigned char* data, std::size_t size) : data(data), size(size) {}
    // Subtracting instead of adding keeps the test from wrapping, and the first comparison keeps
    // size - offset from going below zero. With size 100 and offset 96, a count of 4 fits and 5
    // does not.
    bool Has(std::size_t offset, std::size_t count) const { return offset <= size && count <= size - offset; }
    // The readers do no checking of their own: the caller must have covered the range with Has or
    // a table length first. Bytes 01 02 read as 258.
    std::uint16_t U16(std::size_t o) const { return static_cast<std::uint16_t>((data[o] << 8) | data[o + 1]); }
    unsigned U8(std::size_t o) const { return data[o]; }
    std::int16_t S16(std::size_t o) const { return static_cast<std::int16_t>(U16(o)); }
    std::uint32_t U32(std::size_t o) const {
        // Widened to 32 unsigned bits before shifting, because a byte of 0x80 or more shifted by
        // 24 does not fit a signed int.
        return (std::uint32_t{data[o]} << 24) | (std::uint32_t{data[o + 1]} << 16) | (std::uint32_t{data[o + 2]} << 8) |
               std::uint32_t{data[o + 3]};
    }
    std::size_t Size() const { return size; }

private:
    const unsigned char* data;
    std::size_t size;
};

// A span counts from the start of the file. The flag tells a missing table from one that is
// present with length 0.
struct TableSpan {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool found = false;
};

// The first seven are required; kern and gpos may be missing, and other tables in a file are
// passed over unread.
struct FontTables {
    TableSpan cmap, head, hhea, hmtx, maxp, loca, glyf, kern, gpos;
};

// Reads the 12-byte header and the 16-byte records after it. Once it returns true, the found spans
// lie inside the file and the required ones are long enough for the fixed fields read later. The
// form `return why = "...", false` stores the reason and returns false in one statement.
bool ReadDirectory(const FontBytes& f, FontTables& t, std::string& why) {
    if (!f.Has(0, 12)) return why = "too short to be a font", false;
    // OpenType files with CFF outlines ('OTTO') and collections ('ttcf') start with other tags and
    // are refused here.
    const std::uint32_t version = f.U32(0);
    if (version != 0x00010000u && version != 0x74727565u /* 'true' */)
        return why = "not a TrueType font (unknown header)", false;
    const std::size_t count = f.U16(4);
    // Ten tables, for example, need 12 + 160 = 172 bytes.
    if (!f.Has(12, 16 * count)) return why = "table directory runs past the end of the file", false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 12 + 16 * i;
        const std::size_t offset = f.U32(at + 8);
        const std::size_t length = f.U32(at + 12);
        // The four letters come out of two 16-bit reads, high byte first: 0x636D gives "cm".
        const std::string tag{static_cast<char>(f.U16(at) >> 8), static_cast<char>(f.U16(at) & 0xff),
                              static_cast<char>(f.U16(at + 2) >> 8), static_cast<char>(f.U16(at + 2) & 0xff)};
        TableSpan* span = tag == "cmap"   ? &t.cmap
                          : tag == "head" ? &t.head
                          : tag == "hhea" ? &t.hhea
                          : tag == "hmtx" ? &t.hmtx
                          : tag == "maxp" ? &t.maxp
                          : tag == "loca" ? &t.loca
                          : tag == "glyf" ? &t.glyf
                          : tag == "kern" ? &t.kern
                          : tag == "GPOS" ? &t.gpos
                                          : nullptr;
        // Tables outside the list are skipped before the range check, so a bad offset in one of
        // them does not refuse the font.
        if (!span || span->found) continue;  // stb takes the first of a tag
        if (!f.Has(offset, length)) return why = "table '" + tag + "' runs past the end of the file", false;
        *span = {offset, length, true};
    }
    // Minimum lengths that cover later fixed reads: 'head' is read at 18 and 50, 'hhea' up to byte
    // 35. 'glyf' may be empty, since a font can consist of blank glyphs as far as this check goes.
    const std::pair<const TableSpan*, std::size_t> required[] = {{&t.cmap, 4}, {&t.head, 54}, {&t.hhea, 36},
                                                                 {&t.hmtx, 4}, {&t.maxp, 6},  {&t.loca, 2},
                                                                 {&t.glyf, 0}};
    // Must stay in the order of the array above, because one index reads both.
    const char* names[] = {"cmap", "head", "hhea", "hmtx", "maxp", "loca", "glyf"};
    for (std::size_t i = 0; i < std::size(required); ++i) {
        if (!required[i].first->found) return why = std::string("no '") + names[i] + "' table", false;
        if (required[i].first->length < required[i].second)
            return why = std::string("table '") + names[i] + "' is too short", false;
    }
    // Every encoding record stb may pick must point inside the cmap.
    const std::size_t records = f.U16(t.cmap.offset + 2);
    // Three records, for example, need 4 + 24 = 28 bytes.
    if (4 + 8 * records > t.cmap.length) return why = "cmap records run past the table", false;
    for (std::size_t i = 0; i < records; ++i)
        // 64-bit sum: where size_t is 32 bits an offset near 4 GiB would wrap round.
        if (std::uint64_t{f.U32(t.cmap.offset + 4 + 8 * i + 4)} + 2 > t.cmap.length)
            return why = "a cmap subtable starts outside the table", false;
    return true;
}

// The subtable formats stb reads, with every glyph index they give inside the font.
bool CheckCmapSubtable(const FontBytes& f, const TableSpan& cmap, std::size_t at, int numGlyphs, std::string& why) {
    const std::size_t end = cmap.offset + cmap.length;
    // Takes positions in the file, as `at` is, but confines them to the cmap table and not merely
    // to the file.
    auto inside = [&](std::size_t from, std::size_t count) {
        return from >= cmap.offset && from <= end && count <= end - from;
    };
    auto glyph = [&](std::size_t g) { return g < static_cast<std::size_t>(numGlyphs); };
    if (!inside(at, 2)) return why = "a cmap subtable starts outside the table", false;
    const std::uint16_t format = f.U16(at);
    switch (format) {
    case 0:
        // Six header bytes, then one glyph byte for each of the 256 codes.
        if (!inside(at, 6 + 256)) return why = "cmap format 0 is cut short", false;
        for (std::size_t c = 0; c < 256; ++c)
            if (!glyph(f.U8(at + 6 + c))) return why = "cmap maps to a glyph that does not exist", false;
        return true;
    case 6: {
        if (!inside(at, 10)) return why = "cmap format 6 is cut short", false;
        // The entry count sits at byte 8 and the 16-bit glyph indices follow from byte 10; the
        // first code is not needed to check them.
        const std::size_t count = f.U16(at + 8);
        if (!inside(at + 10, 2 * count)) return why = "cmap format 6 entries run past the table", false;
        for (std::size_t c = 0; c < count; ++c)
            if (!glyph(f.U16(at + 10 + 2 * c))) return why = "cmap maps to a glyph that does not exist", false;
        return true;
    }
    case 4: {
        if (!inside(at, 14)) return why = "cmap format 4 is cut short", false;
        // The field holds twice the segment count.
        const std::size_t segments = f.U16(at + 6) / 2;
        // Each segment takes 8 bytes, 2 in each of four parallel arrays, and 2 padding bytes stand
        // after the first array. With no segment at all the search fields below would have nothing
        // to match.
        if (segments == 0 || !inside(at + 14, 8 * segments + 2)) return why = "cmap format 4 segments run past the table", false;
        // stb's binary search trusts these three; they follow from the segment count.
        std::size_t power = 1, log2 = 0;
        while (power * 2 <= segments) power *= 2, ++log2;
        // For 39 segments the largest power of two is 32, so the fields must read 64, 5 and 14.
        if (f.U16(at + 8) != 2 * power || f.U16(at + 10) != log2 || f.U16(at + 12) != 2 * (segments - power))
            return why = "cmap format 4 search fields do not match its segments", false;
        // The extra 2 in `starts` steps over the padding. With two segments the arrays begin at
        // 14, 20, 24 and 28 bytes from `at`.
        const std::size_t ends = at + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                          ranges = deltas + 2 * segments;
        // Starts below zero so that a first segment ending at code 0 still counts as increasing.
        long previousLast = -1;
        for (std::size_t s = 0; s < segments; ++s) {
            const std::size_t first = f.U16(starts + 2 * s), last = f.U16(ends + 2 * s), range = f.U16(ranges + 2 * s);
            // Sorted, apart segments bound this walk to 65,536 codes.
            if (static_cast<long>(last) <= previousLast || (last >= first && static_cast<long>(first) <= previousLast))
                return why = "cmap format 4 segments are not in order", false;
            previousLast = static_cast<long>(last);
            // A segment that ends before it starts maps nothing, yet its end has already been
            // recorded for the order test.
            if (last < first) continue;
            for (std::size_t c = first; c <= last; ++c) {
                std::size_t g;
                if (range == 0) {
                    // The delta is added modulo 65,536, which lets it act as a negative number:
                    // code 65 with delta 65,500 gives glyph 29.
                    g = (c + static_cast<std::size_t>(f.U16(deltas + 2 * s))) & 0xffff;
                } else {
                    // The stored offset counts from the segment's own entry in the range array.
                    // For segment 1 with range 4, the third code is read at ranges + 2 + 4 + 4.
                    const std::size_t entry = ranges + 2 * s + range + 2 * (c - first);
                    if (!inside(entry, 2)) return why = "cmap format 4 glyph indices run past the table", false;
                    g = f.U16(entry);
                }
                if (!glyph(g)) return why = "cmap maps to a glyph that does not exist", false;
            }
        }
        return true;
    }
    case 12:
    case 13: {
        if (!inside(at, 16)) return why = "cmap group table is cut short", false;
        const std::size_t groups = f.U32(at + 12);
        // Comparing the count with length / 12 first keeps 12 * groups from wrapping where size_t
        // is 32 bits.
        if (groups > cmap.length / 12 || !inside(at + 16, 12 * groups)) return why = "cmap groups run past the table", false;
        for (std::size_t k = 0; k < groups; ++k) {
            const std::size_t rec = at + 16 + 12 * k;
            const std::size_t first = f.U32(rec), last = f.U32(rec + 4), start = f.U32(rec + 8);
            if (last < first) continue;
            // Format 12 counts glyphs upward along the group, format 13 gives one glyph to all its
            // codes, so testing the highest is enough. A group of 16 codes starting at glyph 50
            // reaches 65 in format 12 and stays at 50 in format 13.
            const std::size_t highest = format == 12 ? start + (last - first) : start;
            if (!glyph(highest)) return why = "cmap maps to a glyph that does not exist", false;
        }
        return true;
    }
    default: return why = "cmap format " + std::to_string(format) + " cannot be read", false;
    }
}

// Works in three passes: the loca offsets become spans inside 'glyf', each non-empty glyph is
// walked byte by byte, and the component references gathered on the way are searched for cycles.
bool CheckGlyphs(const FontBytes& f, const FontTables& t, int numGlyphs, int locFormat, std::string& why) {
    // One entry more than there are glyphs, because a glyph ends where the next entry begins.
    const std::size_t entries = static_cast<std::size_t>(numGlyphs) + 1;
    if (t.loca.length < entries * (locFormat ? 4 : 2)) return why = "'loca' is shorter than the glyph count", false;
    auto loca = [&](std::size_t i) -> std::size_t {
        // The short format stores half the byte offset: an entry of 300 means byte 600.
        return locFormat ? f.U32(t.loca.offset + 4 * i) : 2 * std::size_t{f.U16(t.loca.offset + 2 * i)};
    };
    std::vector<std::pair<std::size_t, std::size_t>> spans(static_cast<std::size_t>(numGlyphs));
    for (std::size_t g = 0; g < spans.size(); ++g) {
        const std::size_t from = loca(g), to = loca(g + 1);
        // Equal offsets are allowed and mean a glyph without an outline, such as a space.
        if (to < from || to > t.glyf.length) return why = "glyph " + std::to_string(g) + " lies outside 'glyf'", false;
        spans[g] = {t.glyf.offset + from, to - from};
    }
    std::vector<std::vector<std::uint16_t>> parts(spans.size());
    for (std::size_t g = 0; g < spans.size(); ++g) {
        const auto [at, length] = spans[g];
        if (length == 0) continue;
        const std::string glyph = "glyph " + std::to_string(g);
        // The contour count and the bounding box take ten bytes.
        if (length < 10) return why = glyph + " is cut short", false;
        const std::size_t end = at + length;
        // The sign picks the layout: positive is an outline of its own, negative is built from
        // components, and 0 has nothing further to walk.
        const int contours = f.S16(at);
        if (contours > 0) {
            std::size_t p = at + 10;
            const std::size_t n = static_cast<std::size_t>(contours);
            // Two bytes per contour end, plus the two of the instruction length read below.
            if (p + 2 * n + 2 > end) return why = glyph + ": contour ends run past the glyph", false;
            int previous = -1;
            // stb takes a contour that starts off the curve to start at the
            // point after: for a contour of that one point, the next
            // contour's or (for the last) a read past its own array.
            std::vector<char> lone;
            for (std::size_t c = 0; c < n; ++c) {
                const int last = f.U16(p + 2 * c);
                // Starting from -1, this refuses repeated and falling ends, and with that a
                // contour without points.
                if (last <= previous) return why = glyph + ": contour ends are not increasing", false;
                lone.resize(static_cast<std::size_t>(last) + 1, 0);
                // Marks points that form a contour alone. With contour ends 3, 4 and 9, point 4 is
                // marked, as 4 follows directly on 3.
                lone[static_cast<std::size_t>(last)] = last == previous + 1;
                previous = last;
            }
            const std::size_t points = static_cast<std::size_t>(previous) + 1;
            p += 2 * n;
            // The length field was covered by the check above. A length that overshoots leaves p
            // at or beyond the end, which the flag loop catches on its first turn; there is at
            // least one point, so that turn happens.
            p += 2 + f.U16(p);  // instructions
            std::size_t xBytes = 0, yBytes = 0;
            for (std::size_t i = 0; i < points;) {
                if (p >= end) return why = glyph + ": point flags run past the glyph", false;
                const unsigned flags = f.U8(p);
                ++p;
                std::size_t repeat = 1;
                // Bit 8 says the next byte tells how many further points share these flags.
                if (flags & 8) {
                    if (p >= end) return why = glyph + ": point flags run past the glyph", false;
                    repeat += f.U8(p);
                    ++p;
                }
                // Cut to the points that remain, which also keeps the index into `lone` in range:
                // a run of 6 with 2 points left counts as 2.
                repeat = std::min(repeat, points - i);
                if (!(flags & 1))
                    for (std::size_t k = i; k < i + repeat; ++k)
                        if (lone[k]) return why = glyph + ": a contour of one point off the curve", false;
                // An x coordinate takes one byte if bit 2 is set, none if bit 16 says it repeats
                // the previous one, otherwise two. Bits 4 and 32 do the same for y below. Three
                // points with neither x bit set add 6 bytes.
                xBytes += repeat * ((flags & 2) ? 1 : (flags & 16) ? 0 : 2);
                yBytes += repeat * ((flags & 4) ? 1 : (flags & 32) ? 0 : 2);
                i += repeat;
            }
            if (p + xBytes + yBytes > end) return why = glyph + ": coordinates run past the glyph", false;
        } else if (contours < 0) {
            std::size_t p = at + 10;
            for (bool more = true; more;) {
                if (p + 4 > end) return why = glyph + ": component runs past the glyph", false;
                const unsigned flags = f.U16(p);
                const std::uint16_t part = f.U16(p + 2);
                if (!(flags & 2)) return why = glyph + ": component placed by points, which cannot be drawn", false;
                if (part >= numGlyphs) return why = glyph + ": component names a glyph that does not exist", false;
                parts[g].push_back(part);
                // Four bytes of flags and index, then the offsets as two words or two bytes, then
                // a scale: one value, one per axis, or a 2 by 2 matrix. Flags 1 and 8 together
                // make 4 + 4 + 2 = 10 bytes.
                p += 4 + ((flags & 1) ? 4 : 2) + ((flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0);
                if (p > end) return why = glyph + ": component runs past the glyph", false;
                more = (flags & 0x20) != 0;
            }
        }
    }
    // stb follows components recursively: a glyph that contains itself never ends.
    std::vector<char> state(spans.size(), 0);  // 0 new, 1 on the path, 2 done
    // A depth-first walk with its own stack instead of recursion; an entry is a glyph and the
    // index of the component to look at next.
    std::vector<std::pair<std::size_t, std::size_t>> stack;
    for (std::size_t root = 0; root < spans.size(); ++root) {
        if (state[root]) continue;
        stack.push_back({root, 0});
        state[root] = 1;
        while (!stack.empty()) {
            // Both names refer into the stack, so they must not be used after push_back below,
            // which may move its storage. That is why the index is advanced before the push.
            auto& [g, next] = stack.back();
            if (next == parts[g].size()) {
                state[g] = 2;
                stack.pop_back();
                continue;
            }
            const std::size_t child = parts[g][next++];
            // State 1 means the child is an ancestor on the current path. State 2 is no cycle: two
            // accented letters may share one base glyph.
            if (state[child] == 1) return why = "glyph " + std::to_string(child) + " contains itself", false;
            if (state[child] == 0) {
                state[child] = 1;
                stack.push_back({child, 0});
            }
            if (stack.size() > 32) return why = "components nest too deep", false;
        }
    }
    return true;
}

// The pair kerning stb reads from GPOS: lookups of type 2, formats 1 and 2.
bool CheckGpos(const FontBytes& f, const TableSpan& gpos, std::string& why) {
    const std::size_t base = gpos.offset, length = gpos.length;
    // Offsets here count from the start of GPOS; the comparison avoids wrapping in the same way as
    // FontBytes::Has.
    auto has = [&](std::size_t rel, std::size_t count) { return rel <= length && count <= length - rel; };
    auto u16 = [&](std::size_t rel) { return f.U16(base + rel); };
    // Set in advance so that the bare `return false` exits below already carry a reason.
    why = "GPOS kerning is damaged";
    if (!has(0, 10)) return false;
    if (u16(0) != 1 || u16(2) != 0) return true;  // a version stb skips
    const std::size_t list = u16(8);
    if (!has(list, 2)) return false;
    const std::size_t lookups = u16(list);
    if (!has(list + 2, 2 * lookups)) return false;
    // Finds the largest coverage index a table can yield, or -1 if it covers nothing or has an
    // unknown format. The number tells how many pair sets must exist.
    auto maxCoverageIndex = [&](std::size_t cov, long& out) {
        if (!has(cov, 4)) return false;
        const std::size_t count = u16(cov + 2);
        out = -1;
        if (u16(cov) == 1) {
            if (!has(cov + 4, 2 * count)) return false;
            out = static_cast<long>(count) - 1;
        } else if (u16(cov) == 2) {
            if (!has(cov + 4, 6 * count)) return false;
            for (std::size_t r = 0; r < count; ++r) {
                const std::size_t rec = cov + 4 + 6 * r;
                if (u16(rec + 2) < u16(rec)) continue;
                // A range holds first glyph, last glyph and the index of the first: glyphs 10 to
                // 14 starting at index 3 reach index 7.
                out = std::max(out, static_cast<long>(u16(rec + 4)) + (u16(rec + 2) - u16(rec)));
            }
        }
        return true;
    };
    // Format 1 lists a 2-byte class per glyph from byte 6, format 2 holds 6-byte ranges from byte
    // 4. Another format has no entries to check here and passes.
    auto classDef = [&](std::size_t at) {
        if (!has(at, 4)) return false;
        if (u16(at) == 1) return has(at, 6) && has(at + 6, 2 * std::size_t{u16(at + 4)});
        if (u16(at) == 2) return has(at + 4, 6 * std::size_t{u16(at + 2)});
        return true;
    };
    for (std::size_t i = 0; i < lookups; ++i) {
        const std::size_t lookup = list + u16(list + 2 + 2 * i);
        if (!has(lookup, 6)) return false;
        if (u16(lookup) != 2) continue;
        const std::size_t subtables = u16(lookup + 4);
        if (!has(lookup + 6, 2 * subtables)) return false;
        for (std::size_t s = 0; s < subtables; ++s) {
            const std::size_t table = lookup + u16(lookup + 6 + 2 * s);
            if (!has(table, 10)) return false;
            long maxIndex = -1;
            if (!maxCoverageIndex(table + u16(table + 2), maxIndex)) return false;
            // First value format 4 with second 0 means a record carries one number, the first
            // glyph's advance change. Subtables of other shapes are left unchecked, as are those
            // that cover no glyph.
            if (maxIndex < 0 || u16(table + 4) != 4 || u16(table + 6) != 0) continue;
            if (u16(table) == 1) {
                const std::size_t sets = static_cast<std::size_t>(maxIndex) + 1;
                if (!has(table + 10, 2 * sets)) return false;
                for (std::size_t k = 0; k < sets; ++k) {
                    const std::size_t pairs = table + u16(table + 10 + 2 * k);
                    // A pair set is a count followed by 4-byte records, the second glyph and the
                    // advance change.
                    if (!has(pairs, 2) || !has(pairs + 2, 4 * std::size_t{u16(pairs)})) return false;
                }
            } else if (u16(table) == 2) {
                if (!has(table, 16) || !classDef(table + u16(table + 8)) || !classDef(table + u16(table + 10))) return false;
                // One 2-byte value for each combination of classes: 3 first classes and 5 second
                // classes need 30 bytes after the header.
                if (!has(table + 16, 2 * std::size_t{u16(table + 12)} * u16(table + 14))) return false;
            }
        }
    }
    why.clear();
    return true;
}

// Every point of the glyph's outline, its curves' control points too, inside
// the box its header gives. The rasteriser sizes its bitmap by that box, and
// asserts (aborting the game) on an edge wholly above the bitmap's first row.
// Its curves stay within their control points, so this keeps every edge in.
bool OutlineInsideBox(const stbtt_fontinfo* fi, int glyph, const stbtt_vertex* vertices, int count) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // A blank glyph passes. This comes first because stbtt_GetGlyphBox reports failure for a glyph
    // without an outline.
    if (count <= 0) return true;
    if (!stbtt_GetGlyphBox(fi, glyph, &x0, &y0, &x1, &y1)) return false;
    const auto in = [&](int x, int y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
    for (int i = 0; i < count; ++i) {
        const stbtt_vertex& v = vertices[i];
        if (!in(v.x, v.y)) return false;
        // Moves and lines have no control point worth testing, quadratic curves have one, and
        // cubic curves have a second, tested next.
        if (v.type != STBTT_vmove && v.type != STBTT_vline && !in(v.cx, v.cy)) return false;
        if (v.type == STBTT_vcubic && !in(v.cx1, v.cy1)) return false;
    }
    return true;
}

}  // namespace

// The order matters: ReadDirectory makes the fixed offsets below readable, and the glyph count and
// 'loca' format read next are what the cmap and glyph checks measure against. On failure `why`
// names the first problem found.
bool ValidateFontData(const unsigned char* data, std::size_t size, std::string& why) {
    const FontBytes f(data, size);
    FontTables t;
    if (!ReadDirectory(f, t, why)) return false;
    const int numGlyphs = f.U16(t.maxp.offset + 4);
    const int locFormat = f.S16(t.head.offset + 50);
    if (locFormat != 0 && locFormat != 1) return why = "unknown 'loca' format", false;
    // Text is sized by the em: an em of a few units would blow every glyph up.
    const int unitsPerEm = f.U16(t.head.offset + 18);
    if (unitsPerEm < 16 || unitsPerEm > 16384) return why = "units per em outside 16 to 16384", false;
    // Some measure lines by ascent to descent; a line far from an em is not a text face.
    const int line = f.S16(t.hhea.offset + 4) - f.S16(t.hhea.offset + 6);
    // Descent is normally negative, so subtracting adds it: 800 and -200 give a line of 1000. For
    // an em of 1000 the accepted range is 500 to 4000; doubling the line avoids halving the em.
    if (2 * line < unitsPerEm || line > 4 * unitsPerEm) return why = "line height (ascent to descent) far from an em", false;
    const std::size_t longMetrics = f.U16(t.hhea.offset + 34);
    if (longMetrics == 0 || longMetrics > static_cast<std::size_t>(std::max(numGlyphs, 1)))
        return why = "'hhea' metric count does not fit the glyph count", false;
    // The first glyphs have a 4-byte advance and bearing, the rest a 2-byte bearing: 100 glyphs
    // with 60 full metrics need 240 + 80 = 320 bytes. The inner minimum stops the subtraction from
    // wrapping when the font has 0 glyphs and 1 metric.
    if (t.hmtx.length < 4 * longMetrics + 2 * (static_cast<std::size_t>(numGlyphs) - std::min<std::size_t>(longMetrics, numGlyphs)))
        return why = "'hmtx' is shorter than the glyph count", false;
    // A table that declares no subtable is accepted without looking further.
    if (t.kern.found && t.kern.length >= 4 && f.U16(t.kern.offset + 2) >= 1) {
        if (t.kern.length < 18) return why = "'kern' is cut short", false;
        // Pairs are 6 bytes each after 18 bytes of headers, so 10 pairs need 78.
        if (f.U16(t.kern.offset + 8) == 1 && 18 + 6 * std::size_t{f.U16(t.kern.offset + 10)} > t.kern.length)
            return why = "'kern' pairs run past the table", false;
    } else if (t.kern.found && t.kern.length < 4) {
        return why = "'kern' is cut short", false;
    }
    // The subtable stb picks: the last Unicode one (stb asserts on formats it cannot read).
    std::size_t picked = 0;
    const std::size_t records = f.U16(t.cmap.offset + 2);
    // There is no break on purpose: a later matching record replaces an earlier one, so the
    // subtable checked is the one that will be used.
    for (std::size_t i = 0; i < records; ++i) {
        const std::size_t record = t.cmap.offset + 4 + 8 * i;
        const std::uint16_t platform = f.U16(record), encoding = f.U16(record + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
            picked = t.cmap.offset + f.U32(record + 4);
    }
    if (picked == 0) return why = "no Unicode cmap", false;
    if (!CheckCmapSubtable(f, t.cmap, picked, numGlyphs, why)) return false;
    if (!CheckGlyphs(f, t, numGlyphs, locFormat, why)) return false;
    if (t.gpos.found && !CheckGpos(f, t.gpos, why)) return false;
    return true;
}

Font::Font() = default;
Font::~Font() = default;

// Any failure leaves a font that still measures, with the fixed advance it had before. `why` may
// be null. The path is recorded only after success, because LoadData clears it.
bool Font::Load(const std::string& file, std::string* why) {
    // Opening at the end makes tellg() give the file size; its -1 on failure is raised to 0 below.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        SetFixed(fixedAdvanceEm);
        if (why) *why = "cannot open the file";
        return false;
    }
    // One read of the whole file: a character at a time costs milliseconds at every start.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        SetFixed(fixedAdvanceEm);
        if (why) *why = "cannot read the file";
        return false;
    }
    if (!LoadData(std::move(bytes), why)) return false;
    path = file;
    return true;
}

// The old face is dropped first and `info` is set last, so a failure at any step in between leaves
// the fixed measure in force and not a half-loaded font.
bool Font::LoadData(std::vector<unsigned char> bytes, std::string* why) {
    info.reset();
    data.clear();
    path.clear();
    std::string fault;
    if (!ValidateFontData(bytes.data(), bytes.size(), fault)) {
        if (why) *why = fault;
        return false;
    }
    auto fi = std::make_shared<stbtt_fontinfo>();
    // Must happen before stbtt_InitFont, which keeps a pointer to these bytes and does not copy
    // them. They have to stay in place for as long as info is used.
    data = std::move(bytes);
    if (!stbtt_InitFont(fi.get(), data.data(), 0)) {
        data.clear();
        if (why) *why = "the rasteriser refused it";
        return false;
    }
    // A face whose every letter and digit would be left out shows no text at all.
    bool anyDrawable = false;
    // Runs through the printable ASCII characters other than the space and stops at the first that
    // can be drawn.
    for (int c = '!'; c <= '~' && !anyDrawable; ++c) {
        const int glyph = stbtt_FindGlyphIndex(fi.get(), c);
        stbtt_vertex* vertices = nullptr;
        const int count = stbtt_GetGlyphShape(fi.get(), glyph, &vertices);
        anyDrawable = count > 0 && OutlineInsideBox(fi.get(), glyph, vertices, count);
        stbtt_FreeShape(fi.get(), vertices);
    }
    if (!anyDrawable) {
        data.clear();
        if (why) *why = "no printable character has an outline that can be drawn";
        return false;
    }
    // Kept in font units; the measuring methods multiply by ScaleForSize when asked, so one load
    // serves all sizes.
    stbtt_GetFontVMetrics(fi.get(), &ascent, &descent, &lineGap);
    // stbtt scales by pixels per em through this call; keep units per em for our own sums.
    unitsPerEm = 1.0f / stbtt_ScaleForMappingEmToPixels(fi.get(), 1.0f);
    // Advances of ASCII are stored, so that measuring common text needs no search in the cmap.
    for (int c = 0; c < 128; ++c) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(fi.get(), c, &adv, &lsb);
        asciiAdvance[c] = static_cast<float>(adv);
    }
    // From here on the measuring methods use the face, so all the numbers above must be in place
    // first.
    info = std::move(fi);
    return true;
}

// Metrics of an earlier face may stay in their fields, but the measuring methods do not read them
// while info is null.
void Font::SetFixed(float advanceEm) {
    info.reset();
    data.clear();
    path.clear();
    fixedAdvanceEm = advanceEm;
}

// Pixels per font unit: size 32 with 2048 units per em gives 1/64, so an advance of 1024 units is
// 16 pixels. Without a face the size itself is returned.
float Font::ScaleForSize(float size) const { return info ? size / unitsPerEm : size; }


// Refuses a glyph whose outline leaves its box or whose estimated cost, padded area times outline
// vertices, is over the budget. Without a face there is nothing to rasterise, so the answer is
// true.
bool Font::Drawable(std::uint32_t codepoint, float size, int padding) const {
    // Some 10 ms of rasterising; an ordinary glyph at 40 px needs under 100 000.
    constexpr double WORK_BUDGET = 8.0 * 1024 * 1024;
    const auto* fi = static_cast<const stbtt_fontinfo*>(info.get());
    if (!fi) return true;
    const int glyph = stbtt_FindGlyphIndex(fi, static_cast<int>(codepoint));
    const float scale = ScaleForSize(size);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(fi, glyph, scale, scale, &x0, &y0, &x1, &y1);
    // Computed in double, as the product of two large sides could overflow an int.
    const double area = (static_cast<double>(x1) - x0 + 2.0 * padding) * (static_cast<double>(y1) - y0 + 2.0 * padding);
    // Tested before the outline is fetched, since the area alone can settle it.
    if (area > WORK_BUDGET) return false;
    stbtt_vertex* vertices = nullptr;
    const int count = stbtt_GetGlyphShape(fi, glyph, &vertices);
    const bool inside = OutlineInsideBox(fi, glyph, vertices, count);
    stbtt_FreeShape(fi, vertices);
    // A box of 2000 by 2000 passes the area test at 4,000,000, but with 3 vertices it costs
    // 12,000,000 and is refused. A blank outline counts as one vertex.
    return inside && area * std::max(count, 1) <= WORK_BUDGET;
}

namespace {

constexpr float FAR_AWAY = 1e20f;  // squared; finite so that differences stay numbers

// Squared distance transform of one row or column in place (Felzenszwalb and
// Huttenlocher): the lower envelope of the parabolas rooted at every sample.
void SquaredDistance1d(float* values, int count, int stride, Font::DistanceField& w) {
    // The scratch arrays belong to the caller's DistanceField and must already hold `count`
    // entries, `breaks` one more.
    float* f = w.line.data();
    float* d = w.lineOut.data();
    float* z = w.breaks.data();
    int* v = w.parabolas.data();
    // The input is copied out, because the results go back into the same cells at the end.
    for (int q = 0; q < count; ++q) f[q] = values[q * stride];
    int k = 0;
    // Parabola v[k] is the lowest one between z[k] and z[k + 1]; k is the index of the last one
    // kept.
    v[0] = 0;
    z[0] = -FAR_AWAY;
    z[1] = FAR_AWAY;
    for (int q = 1; q < count; ++q) {
        // Position where the parabola rooted at q meets the one at r. With equal heights it is the
        // midpoint: roots 0 and 2 at height 0 give (4 - 0 - 0) / 4 = 1.
        const float fq = f[q] + static_cast<float>(q) * static_cast<float>(q);
        auto crossing = [&](int r) {
            return (fq - f[r] - static_cast<float>(r) * static_cast<float>(r)) / static_cast<float>(2 * (q - r));
        };
        // If the new parabola crosses the last one at or before the point where that one takes
        // over, the last is nowhere lowest and is dropped; the comparison then repeats with the
        // one before.
        float s = crossing(v[k]);
        // z[0] stays below every crossing: samples are at most FAR_AWAY apart.
        while (s <= z[k]) s = crossing(v[--k]);
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = FAR_AWAY;
    }
    // The second pass moves along the breaks in step with q and never goes back, which keeps the
    // whole transform linear. Values FAR_AWAY, 0, FAR_AWAY become 1, 0, 1.
    k = 0;
    for (int q = 0; q < count; ++q) {
        while (z[k + 1] < static_cast<float>(q)) ++k;
        const float dq = static_cast<float>(q - v[k]);
        d[q] = dq * dq + f[v[k]];
    }
    for (int q = 0; q < count; ++q) values[q * stride] = d[q];
}

void SquaredDistance2d(std::vector<float>& grid, int width, int height, Font::DistanceField& w) {
    // Columns first, then rows over their result. Squared distances add up across the axes: a zero
    // 3 rows and 4 columns away leaves 9 after the first pass and 25 after the second. The stride
    // is the row width for a column and 1 for a row.
    for (int x = 0; x < width; ++x) SquaredDistance1d(grid.data() + x, height, width, w);
    for (int y = 0; y < height; ++y) SquaredDistance1d(grid.data() + static_cast<std::ptrdiff_t>(y) * width, width, 1, w);
}

// How far a pixel's centre lies outside the edge that crosses it, from its
// coverage and the coverage gradient's direction (the edge taken as straight
// within the pixel): 0.5 - coverage only holds for an edge along an axis.
template <class Coverage>
float EdgeDistance(float a, const Coverage& at, int x, int y) {
    // Sobel weights: the middle neighbour counts double, which steadies the direction. Only the
    // direction matters, as the length is divided out.
    float gx = (at(x + 1, y - 1) + 2.0f * at(x + 1, y) + at(x + 1, y + 1)) -
               (at(x - 1, y - 1) + 2.0f * at(x - 1, y) + at(x - 1, y + 1));
    float gy = (at(x - 1, y + 1) + 2.0f * at(x, y + 1) + at(x + 1, y + 1)) -
               (at(x - 1, y - 1) + 2.0f * at(x, y - 1) + at(x + 1, y - 1));
    const float length = std::sqrt(gx * gx + gy * gy);
    // Without a gradient there is no direction to use, so the formula for an edge along an axis
    // stands in.
    if (length <= 1e-6f) return 0.5f - a;
    // Signs and the order of the axes do not change the distance, so all directions fold into the
    // case gx >= gy >= 0.
    gx = std::fabs(gx) / length;
    gy = std::fabs(gy) / length;
    if (gx < gy) std::swap(gx, gy);
    if (gy <= 1e-6f) return 0.5f - a;
    // The area cut off a unit square by a line of that slope, solved for the line.
    const float corner = 0.5f * gy / gx;
    // Three shapes of covered area: a corner triangle, a slanted strip, and a square lacking one
    // corner, the mirror image of the first. For a diagonal edge `corner` is 0.5, and coverage
    // 0.125 gives 0.707 - 0.354 = 0.354 pixel outside.
    if (a < corner) return 0.5f * (gx + gy) - std::sqrt(2.0f * gx * gy * a);
    if (a < 1.0f - corner) return (0.5f - a) * gx;
    return -0.5f * (gx + gy) + std::sqrt(2.0f * gx * gy * (1.0f - a));
}

}  // namespace

// The glyph's coverage, then the distance from every pixel to the nearest
// pixel across the outline: linear in the box, where the exact field costs
// the box times the outline. A pixel the outline crosses starts at the
// distance its coverage and gradient give; the pixels either side of an
// outline along a pixel boundary start half a pixel from it.
bool Font::MakeDistanceField(std::uint32_t codepoint, float size, int padding, unsigned char onEdge,
                             DistanceField& out) const {
    const auto* fi = static_cast<const stbtt_fontinfo*>(info.get());
    // A fixed-measure font has no outlines to work from.
    if (!fi || padding < 0) return false;
    const int glyph = stbtt_FindGlyphIndex(fi, static_cast<int>(codepoint));
    const float scale = ScaleForSize(size);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(fi, glyph, scale, scale, &x0, &y0, &x1, &y1);
    // A glyph without pixels, such as a space, has no field; `out` is left as it was.
    if (x1 <= x0 || y1 <= y0) return false;
    stbtt_vertex* vertices = nullptr;
    const int vertexCount = stbtt_GetGlyphShape(fi, glyph, &vertices);
    if (!OutlineInsideBox(fi, glyph, vertices, vertexCount)) {
        stbtt_FreeShape(fi, vertices);
        return false;
    }
    // A glyph box of 20 by 30 with padding 8 makes an image of 36 by 46.
    const int w = x1 - x0 + 2 * padding, h = y1 - y0 + 2 * padding;
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    out.width = w;
    out.height = h;
    out.xoff = x0 - padding;
    out.yoff = y0 - padding;
    // The zeros matter: the rasteriser draws inside the glyph box alone, and the padding around it
    // has to read as not covered.
    out.pixels.assign(n, 0);
    // Curves cut into finer chords than the rasteriser's own 0.35 pixel: the
    // field is read well inside and outside the outline, where chords show.
    constexpr float FLATNESS = 0.05f;
    // Draws straight into the padded image: the row step is the full width, and the start lies
    // `padding` rows down and columns in. With width 36 and padding 8 that is pixel 296.
    stbtt__bitmap coverage{x1 - x0, y1 - y0, w, out.pixels.data() + static_cast<std::size_t>(padding) * w + padding};
    stbtt_Rasterize(&coverage, FLATNESS, vertices, vertexCount, scale, scale, 0.0f, 0.0f, x0, y0, 1, fi->userdata);
    stbtt_FreeShape(fi, vertices);
    // Sized without clearing, since the loop below writes each cell of both grids. Reusing one
    // DistanceField keeps the storage between glyphs.
    out.toInside.resize(n);
    out.toOutside.resize(n);
    const std::size_t longest = static_cast<std::size_t>(std::max(w, h));
    out.line.resize(longest);
    out.lineOut.resize(longest);
    // One more than the samples, for the closing break after the last parabola.
    out.breaks.resize(longest + 1);
    out.parabolas.resize(longest);
    const auto coverageAt = [&](int x, int y) {
        // Beyond the border the nearest edge pixel is repeated, so neighbours can be asked for
        // without further checks.
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return static_cast<float>(out.pixels[static_cast<std::size_t>(y) * w + x]) / 255.0f;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const float a = static_cast<float>(out.pixels[i]) / 255.0f;
        const int x = static_cast<int>(i % static_cast<std::size_t>(w)), y = static_cast<int>(i / static_cast<std::size_t>(w));
        float edge = 0.5f - a;  // > 0: the centre lies outside
        if (a > 0.0f && a < 1.0f) edge = EdgeDistance(a, coverageAt, x, y);
        // An outline along a pixel boundary covers no pixel in part: the
        // pixels either side of it lie half a pixel from it.
        const auto besideOpposite = [&](float opposite) {
            // Exact comparison is sound here: 0 / 255 and 255 / 255 give exactly 0 and 1.
            return coverageAt(x - 1, y) == opposite || coverageAt(x + 1, y) == opposite ||
                   coverageAt(x, y - 1) == opposite || coverageAt(x, y + 1) == opposite;
        };
        if (a <= 0.0f && besideOpposite(1.0f)) {
            // Half a pixel, squared, as the transform works on squared distances.
            out.toInside[i] = 0.25f;
            out.toOutside[i] = 0.0f;
            continue;
        }
        if (a >= 1.0f && besideOpposite(0.0f)) {
            out.toInside[i] = 0.0f;
            out.toOutside[i] = 0.25f;
            continue;
        }
        // Two seeds per pixel: toInside is 0 within the shape, toOutside is 0 without. A crossed
        // pixel whose centre lies 0.3 outside gets 0.09 and 0; one 0.3 inside gets 0 and 0.09.
        // Uncrossed pixels get FAR_AWAY on the other side, to be filled in by the transform.
        out.toInside[i] = a >= 1.0f ? 0.0f : a <= 0.0f ? FAR_AWAY : edge > 0.0f ? edge * edge : 0.0f;
        out.toOutside[i] = a <= 0.0f ? 0.0f : a >= 1.0f ? FAR_AWAY : edge < 0.0f ? edge * edge : 0.0f;
    }
    SquaredDistance2d(out.toInside, w, h, out);
    SquaredDistance2d(out.toOutside, w, h, out);
    // Spreads 128 steps over the padding: with padding 8 a pixel of distance is 16 steps.
    const float perPixel = padding > 0 ? 128.0f / static_cast<float>(padding) : 128.0f;
    for (std::size_t i = 0; i < n; ++i) {
        // Positive inside the outline, negative outside. With onEdge 128 and padding 8, a pixel 2
        // outside becomes 128 - 32 = 96. The coverage in `pixels` can be overwritten now, as the
        // seeds no longer need it.
        const float inside = std::sqrt(out.toOutside[i]) - std::sqrt(out.toInside[i]);
        const float value = static_cast<float>(onEdge) + perPixel * inside;
        out.pixels[i] = static_cast<unsigned char>(std::clamp(value, 0.0f, 255.0f));
    }
    return true;
}

// Without a face the text gets made-up proportions: at size 20 an ascent of 16, a descent of -4
// and a line of 24.
float Font::Ascent(float size) const { return info ? ascent * ScaleForSize(size) : 0.8f * size; }
float Font::Descent(float size) const { return info ? descent * ScaleForSize(size) : -0.2f * size; }
float Font::LineHeight(float size) const {
    // Descent is negative below the baseline, so subtracting it adds its depth.
    return info ? (ascent - descent + lineGap) * ScaleForSize(size) : 1.2f * size;
}

float Font::Advance(std::uint32_t codepoint, float size) const {
    if (!info) return fixedAdvanceEm * size;
    // The stored table answers for ASCII; other code points are looked up in the face on each
    // call.
    if (codepoint < 128) return asciiAdvance[codepoint] * ScaleForSize(size);
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(static_cast<const stbtt_fontinfo*>(info.get()), static_cast<int>(codepoint), &adv, &lsb);
    return static_cast<float>(adv) * ScaleForSize(size);
}

float Font::Kerning(std::uint32_t left, std::uint32_t right, float size) const {
    // A left of 0 means there is no character before, which is how LineWidth starts a line.
    if (!info || left == 0) return 0.0f;
    const int k = stbtt_GetCodepointKernAdvance(static_cast<const stbtt_fontinfo*>(info.get()),
                                                static_cast<int>(left), static_cast<int>(right));
    return static_cast<float>(k) * ScaleForSize(size);
}

// Adds up advances and the kerning with the character before. It does not break lines: a newline
// is measured like any other code point. The loop ends because DecodeUtf8 moves i forward by at
// least one byte.
float Font::LineWidth(std::string_view utf8, float size) const {
    float w = 0.0f;
    std::uint32_t prev = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t cp = DecodeUtf8(utf8, i);
        w += Kerning(prev, cp, size) + Advance(cp, size);
        prev = cp;
    }
    return w;
}

// Requires i < s.size(). Broken input yields U+FFFD and, where the sequence itself is malformed,
// steps one byte, so decoding picks up again at the next byte. E2 82 AC gives 0x20AC and moves i
// by 3.
std::uint32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    int extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) { ++i; return c; }
    // The leading bits tell how many continuation bytes follow, and the remaining bits start the
    // value.
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else { ++i; return 0xFFFD; }
    if (i + static_cast<std::size_t>(extra) >= s.size()) {  // cut short
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char cc = byte(i + static_cast<std::size_t>(k));
        // The offending byte is not swallowed: it may begin a valid character, which the next call
        // then reads.
        if ((cc & 0xC0) != 0x80) { ++i; return 0xFFFD; }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    // Surrogates and values above the Unicode range are replaced too, but here the whole sequence
    // has been consumed.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

namespace {

// In the arrays index 0 is regular and 1 is bold. `loaded` and `displayLoaded` mean that the
// search has run, not that it found a file; `displayOwn` tells whether the display face has one.
struct FontState {
    Font faces[2];
    bool loaded[2] = {false, false};
    std::string configured[2];
    bool searchSystem = true;
    std::string failures[2];  // "file (reason)" of each candidate that failed
    bool warned = false;
    Font display;
    bool displayLoaded = false, displayOwn = false, displaySearch = true;
    std::string displayConfigured;
};

// The display face's file as the build writes it and the game data ships it.
constexpr const char* DISPLAY_FILE = "LeagueSpartan-Bold.ttf";

FontState& State() {
    // Built on the first call, so it is ready even if another static's initialiser asks for a
    // font.
    static FontState s;
    return s;
}

const char* const PACKAGE_FILES[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

#ifdef __EMSCRIPTEN__
// The browser has no fontconfig: the page preloads the package's two files
// at their usual place.
const std::string& FindWithFontconfig(bool) {
    // Static because a reference to it is returned.
    static const std::string none;
    return none;
}
#else
// fontconfig is opened only here, when the package's files are missing or
// damaged: a start that finds them (every headless run) never loads it.
struct Fontconfig {
    // The pointer types come from fontconfig's header, while the functions themselves are looked
    // up by name when the library is opened.
    decltype(&FcInit) init = nullptr;
    decltype(&FcFini) fini = nullptr;
    decltype(&FcNameParse) nameParse = nullptr;
    decltype(&FcConfigSubstitute) configSubstitute = nullptr;
    decltype(&FcDefaultSubstitute) defaultSubstitute = nullptr;
    decltype(&FcFontMatch) fontMatch = nullptr;
    decltype(&FcPatternGetString) getString = nullptr;
    decltype(&FcPatternGetInteger) getInteger = nullptr;
    decltype(&FcPatternDestroy) destroy = nullptr;

    // Null when the library or one of its functions is missing.
    static const Fontconfig* Open() {
        static Fontconfig fc;
        static bool tried = false;
        static bool ok = false;
        // The first outcome is remembered, failures included, so a missing library is searched for
        // and logged once.
        if (tried) return ok ? &fc : nullptr;
        tried = true;
        void* lib = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            LogWarning("fontconfig cannot be loaded: {}", ::dlerror());
            return nullptr;
        }
        const auto get = [lib](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
            return fn != nullptr;
        };
        // Stops at the first missing name and leaves the later pointers null, which is why Open
        // hands out the struct only when all were found.
        ok = get(fc.init, "FcInit") && get(fc.fini, "FcFini") && get(fc.nameParse, "FcNameParse") &&
             get(fc.configSubstitute, "FcConfigSubstitute") && get(fc.defaultSubstitute, "FcDefaultSubstitute") &&
             get(fc.fontMatch, "FcFontMatch") && get(fc.getString, "FcPatternGetString") &&
             get(fc.getInteger, "FcPatternGetInteger") && get(fc.destroy, "FcPatternDestroy");
        if (!ok) LogWarning("fontconfig lacks a function the font search needs");
        return ok ? &fc : nullptr;
    }
};

// fontconfig may answer with another family when DejaVu is missing; only a
// DejaVu Sans answer is taken, since layouts were made for its metrics.
std::string MatchDejaVu(const Fontconfig& fc, bool bold) {
    std::string result;
    FcPattern* pattern = fc.nameParse(reinterpret_cast<const FcChar8*>(bold ? "DejaVu Sans:bold" : "DejaVu Sans:regular"));
    if (!pattern) return result;
    // Both substitutions have to be applied before FcFontMatch, which expects a completed pattern.
    fc.configSubstitute(nullptr, pattern, FcMatchPattern);
    fc.defaultSubstitute(pattern);
    FcResult res = FcResultNoMatch;
    FcPattern* match = fc.fontMatch(nullptr, pattern, &res);
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        int weight = 0;
        // The weight must agree with the request as well, so a regular file is not accepted as the
        // bold face or the other way round.
        if (fc.getString(match, FC_FILE, 0, &file) == FcResultMatch &&
            fc.getString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
            fc.getInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
            std::string_view(reinterpret_cast<const char*>(family)) == "DejaVu Sans" &&
            (weight >= FC_WEIGHT_BOLD) == bold) {
            // Copied into a std::string before the pattern is destroyed, because the pattern owns
            // these characters.
            result = reinterpret_cast<const char*>(file);
        }
        fc.destroy(match);
    }
    fc.destroy(pattern);
    return result;
}

// Both faces in one fontconfig session, asked once per process: loading its
// configuration is slow, and FcFini hands back everything it allocated.
const std::string& FindWithFontconfig(bool bold) {
    static std::string found[2];
    static bool asked = false;
    if (!asked) {
        // Set before trying, so that a failure is not repeated; both entries then stay empty,
        // which the caller treats as no candidate.
        asked = true;
        const Fontconfig* fc = Fontconfig::Open();
        if (fc && fc->init()) {
            found[0] = MatchDejaVu(*fc, false);
            found[1] = MatchDejaVu(*fc, true);
            fc->fini();
        }
    }
    return found[bold ? 1 : 0];
}
#endif

}  // namespace

namespace Fonts {

namespace {

// The returned reference points into the shared state: its address stays the same, but Configure
// changes what the face holds.
const Font& GetText(bool bold) {
    FontState& s = State();
    const int k = bold ? 1 : 0;
    if (s.loaded[k]) return s.faces[k];
    // Marked before the search, so a search that fails is not run again for each text measured.
    s.loaded[k] = true;
    s.failures[k].clear();
    // The designer's file first, then the Debian package's own path, then
    // wherever fontconfig finds DejaVu Sans: a damaged file costs only its own
    // turn, and fontconfig (some milliseconds to start) is asked only when the
    // package's files are missing or damaged.
    enum class From { Configured, Package, Fontconfig };
    std::vector<std::string> tried;
    for (const From from : {From::Configured, From::Package, From::Fontconfig}) {
        if (from != From::Configured && !s.searchSystem) break;
        const std::string file = from == From::Configured ? s.configured[k]
                                 : from == From::Package  ? std::string(PACKAGE_FILES[k])
                                                          : FindWithFontconfig(bold);
        // Skips a path already tried, for instance when the designer's file is the package's own.
        if (file.empty() || std::find(tried.begin(), tried.end(), file) != tried.end()) continue;
        tried.push_back(file);
        std::string why;
        if (s.faces[k].Load(file, &why)) {
            // A fallback succeeded after a failure, which is worth one message naming both the
            // rejected files and the one in use.
            if (!s.failures[k].empty())
                LogWarning("UI font {} is not usable; using {}", s.failures[k], file);
            return s.faces[k];
        }
        // Builds a list such as "a.ttf (cannot open the file), b.ttf (no Unicode cmap)", which
        // Usable also reports.
        s.failures[k] += (s.failures[k].empty() ? "" : ", ") + file + " (" + why + ")";
    }
    if (s.failures[k].empty()) s.failures[k] = "no font file was found";
    // The flag is shared by regular and bold, so the first of them to fail logs, and the second
    // stays quiet until Configure resets it.
    if (!s.warned) LogWarning("UI font not usable: {}: text is measured with a fixed advance", s.failures[k]);
    s.warned = true;
    // Bold placeholder runs a little wider, as the real face does.
    s.faces[k].SetFixed(bold ? 0.65f : 0.6f);
    return s.faces[k];
}

}  // namespace

// Lists where the file may be without testing that it exists; Get tries the entries in order, the
// game's assets before the build directory.
std::vector<std::string> DisplayCandidates() {
    std::vector<std::string> out;
    if (!Paths::AssetsPath().empty())
        out.push_back((std::filesystem::path(Paths::AssetsPath()) / "fonts" / DISPLAY_FILE).string());
#ifdef UPSLING_BUILD_FONTS
    out.push_back((std::filesystem::path(UPSLING_BUILD_FONTS) / DISPLAY_FILE).string());
#endif
    return out;
}

const Font& Get(FontFace face) {
    // Regular and bold go straight to the text search; the code below is for the display face.
    if (face != FontFace::Display) return GetText(face == FontFace::Bold);
    FontState& s = State();
    if (!s.displayLoaded) {
        // As in GetText, set first so that failure is remembered and the warning appears once per
        // configuration.
        s.displayLoaded = true;
        std::vector<std::string> files;
        if (!s.displayConfigured.empty()) files.push_back(s.displayConfigured);
        if (s.displaySearch)
            for (std::string& c : DisplayCandidates())
                if (std::find(files.begin(), files.end(), c) == files.end()) files.push_back(std::move(c));
        std::string failures;
        for (const std::string& file : files) {
            std::string why;
            if (s.display.Load(file, &why)) {
                s.displayOwn = true;
                break;
            }
            failures += (failures.empty() ? "" : ", ") + file + " (" + why + ")";
        }
        if (!s.displayOwn)
            LogWarning("display face not usable: {}: titles and numbers are set in DejaVu Sans Bold",
                       failures.empty() ? std::string("no font file was named") : failures);
    }
    // Without a file of its own the display face is the bold text face, which may in turn be the
    // fixed measure.
    return s.displayOwn ? s.display : GetText(true);
}

bool HasDisplayFace() {
    // Called for its effect: it runs the search if that has not happened yet, which settles
    // displayOwn.
    Get(FontFace::Display);
    return State().displayOwn;
}

bool Usable(std::string& error) {
    // Both faces are requested before testing either, so the error can describe both failures.
    const bool regular = Get(false).Info() != nullptr;
    const bool bold = Get(true).Info() != nullptr;
    if (regular && bold) return true;
    const FontState& s = State();
    error = regular ? "bold: " + s.failures[1]
          : bold    ? "regular: " + s.failures[0]
                    : "regular: " + s.failures[0] + "; bold: " + s.failures[1];
    return false;
}

// Loads nothing itself. The old faces are released at once, so references handed out earlier
// measure with the fixed advance until the next Get fills them again.
void Configure(std::string regularPath, std::string boldPath, bool searchSystem) {
    FontState& s = State();
    s.configured[0] = std::move(regularPath);
    s.configured[1] = std::move(boldPath);
    s.searchSystem = searchSystem;
    s.loaded[0] = s.loaded[1] = false;
    s.warned = false;
    s.faces[0].SetFixed(0.6f);
    s.faces[1].SetFixed(0.65f);
}

// Resets the display face in the same way and leaves the text faces alone.
void ConfigureDisplay(std::string path, bool searchShipped) {
    FontState& s = State();
    s.displayConfigured = std::move(path);
    s.displaySearch = searchShipped;
    s.displayLoaded = s.displayOwn = false;
    s.display.SetFixed(0.65f);
}

}  // namespace Fonts

}  // namespace engine
