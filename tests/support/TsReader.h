#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

// A small MPEG transport stream analyser for the stream tests and the bench:
// fed the datagrams as they arrive, it counts what a broadcast analyser would.
class TsReader {
public:
    // One datagram and when it arrived (any steady clock, in microseconds).
    void feed(const QByteArray &datagram, std::int64_t arrivalUs);

    struct Pcr {
        std::int64_t value27MHz;
        std::int64_t bytePosition;   // of the packet that carries it
        std::int64_t arrivalUs;
    };

    std::int64_t bytes() const { return bytes_; }
    int datagrams() const { return datagrams_; }
    int datagramsNotOf(int size) const;            // how many datagrams had another size
    int syncLosses() const { return syncLosses_; }
    int continuityErrors() const { return continuityErrors_; }
    std::int64_t nullPackets() const { return nullPackets_; }
    // Packets on the PID that start a PES packet or section: for a video PID, the frames.
    int unitStarts(int pid) const { const auto found = unitStarts_.find(pid); return found == unitStarts_.end() ? 0 : found->second; }
    const std::vector<Pcr> &pcrs() const { return pcrs_; }

    // From the PCRs: in milliseconds of stream time.
    double longestPcrIntervalMs() const;
    // The largest gap between two PATs, and between two PMTs, in stream time
    // (the PCR interpolated at each table's byte position).
    double longestPatIntervalMs() const { return longestIntervalMs(patPositions_); }
    double longestPmtIntervalMs() const { return longestIntervalMs(pmtPositions_); }
    // The mux rate the PCRs give the bytes between the first and the last PCR.
    double muxKbps() const;
    // Largest distance of a PCR from the straight line through all PCRs against
    // their byte positions (a constant-rate mux keeps this under 500 ns).
    double pcrAccuracyNs() const;
    // Peak-to-peak of arrival time minus PCR, with the line through them taken
    // off; from the PCR skipMs into the stream on.
    double pcrArrivalJitterMs(int skipMs = 0) const;

    int programNumber() const { return programNumber_; }
    int pmtPid() const { return pmtPid_; }
    std::map<int, int> streamTypes() const { return streamTypes_; }   // PID → stream_type
    QString serviceName() const { return serviceName_; }              // from the SDT; empty before one
    int sdtServiceId() const { return sdtServiceId_; }
    int sdtSections() const { return sdtSections_; }

private:
    void packet(const unsigned char *p, std::int64_t position, std::int64_t arrivalUs);
    void section(int pid, const unsigned char *payload, int size);
    double timeAtMs(std::int64_t position) const;
    double longestIntervalMs(const std::vector<std::int64_t> &positions) const;

    std::int64_t bytes_ = 0;
    int datagrams_ = 0;
    std::map<int, int> datagramSizes_;
    int syncLosses_ = 0;
    int continuityErrors_ = 0;
    std::int64_t nullPackets_ = 0;
    std::map<int, int> lastCounter_;
    std::map<int, int> unitStarts_;
    std::vector<Pcr> pcrs_;
    std::vector<std::int64_t> patPositions_;
    std::vector<std::int64_t> pmtPositions_;
    int programNumber_ = -1;
    int pmtPid_ = -1;
    int pcrPid_ = -1;
    std::map<int, int> streamTypes_;
    QString serviceName_;
    int sdtServiceId_ = -1;
    int sdtSections_ = 0;
};
