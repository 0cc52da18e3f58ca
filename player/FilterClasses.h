/*
 * Class identifier strings that key the filter tables in Filters.cpp. CreateFilter looks one up in
 * the built-in recipes, and CreateFilterFromModule looks one up in the module table. markClass
 * stores the identifier on the element it makes, and FilterClassOf reads it back. A class that is
 * in neither table yields no element.
 */
#pragma once

// The class identifiers of the filters the chains are made of. Filters.cpp
// says what stands in for each on this system.
namespace clsid {
inline constexpr const char *FileSource = "{E436EBB5-524F-11CE-9F53-0020AF0BA770}";
// Its recipe makes a single factory element rather than a bin.
inline constexpr const char *CardDecoder = "{4E3ABD41-458E-11D1-917E-00001B4F006F}";
// Found only in the module table, so CreateFilter returns nullptr for it and only a Codecs module
// can provide it.
inline constexpr const char *MpegDemuxA = "{731B8592-4001-46D4-B1A5-33EC792B4501}";
// Found in both tables, so it has a built-in splitter and a module-made one.
inline constexpr const char *MpegDemuxB = "{B4951392-7D41-4E7A-AA60-CEAD5615E672}";
inline constexpr const char *FallbackDemux = "{BD6FD780-B1DC-11D1-8BE4-00A0768008A8}";
// Found in both tables: a built-in decoder bin, or one made after a module registers its plugin.
inline constexpr const char *CardAudioDecoder = "{F6C4C97D-FBFF-433F-B099-B96A12D32391}";
inline constexpr const char *Ac3Filter = "{A753A1EC-973E-4718-AF8E-A3F554D45C44}";
inline constexpr const char *AcmWrapper = "{6A08CF80-0E18-11CF-A24D-0020AFD79767}";
// Found in both tables, each making an audioconvert bin with "Input" and "Output" pins.
inline constexpr const char *PcmSwapper = "{1236F6AF-1A72-4A62-9B2B-C5F7B62C6B1C}";
inline constexpr const char *CardAviSplitter = "{DFD5043E-B0C1-4406-BF29-3275573EAEEF}";
inline constexpr const char *SplitterSource = "{B98D13E7-55DB-4385-A33D-09FD1BA26338}";
inline constexpr const char *LavVideoDecoder = "{EE30215D-164F-4A92-A4EB-9D4C13390F9F}";
inline constexpr const char *FfdshowVideoDecoder = "{04FE9017-F873-410E-871E-AB91661A4EF7}";
inline constexpr const char *OverlayMixer = "{CD8743A1-3736-11D0-9E69-00C04FD7C15B}";
// CreateMeasuringRenderer also tags its non-drawing renderer with this class.
inline constexpr const char *VideoRenderer = "{70E102B0-5556-11CE-97C0-00AA0055595A}";
inline constexpr const char *FfdshowAudioDecoder = "{0F40E1E5-4F79-4988-B1A9-CC98794E6B55}";
inline constexpr const char *DefaultSoundRenderer = "{79376820-07D0-11CF-A24D-0020AFD79767}";
inline constexpr const char *ElecardMpeg2Decoder = "{39F498AF-1A09-4275-B193-673B0BA3D478}";
inline constexpr const char *AviSource = "{3E0FA044-926C-42D9-BA12-EF16E980913B}";
inline constexpr const char *PlatformAviSplitter = "{1B544C20-FD0B-11CE-8C63-00AA0044B51E}";
inline constexpr const char *ElecardMpegVideoDecoder = "{F50B3F13-19C4-11CF-AA9A-02608C9BABA2}";
inline constexpr const char *WindowAviSplitter = "{9736D831-9D6C-4E72-B6E7-560EF9181001}";
inline constexpr const char *DivxDecoder = "{78766964-0000-0010-8000-00AA00389B71}";
}  // namespace clsid
