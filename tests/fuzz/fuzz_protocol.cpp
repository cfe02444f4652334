// libFuzzer target over everything that decodes peer input: frames, requests, replies, data and
// delta packets, parameter lists, apply results and parameter lines. Any crash, hang or
// sanitizer report is a fault; a decoder saying "malformed" is the expected answer.
#include "TFrameCodec.h"
#include "TMessage.h"
#include "TPacket.h"
#include "TParamLines.h"

#include <QCborArray>
#include <QCborMap>

#include <cstddef>
#include <cstdint>

namespace {
void decodeEverything(const QCborValue& value)
{
    QString error;
    qint64 id = 0;
    TRequest request;
    TMessage::parseRequest(value, &id, &request, &error);
    TReply reply;
    TMessage::parseReply(value, &reply, &error);
    TDataPacket packet;
    TDataPacket::fromCbor(value, &packet, &error);
    TDeltaPacket delta;
    TDeltaPacket::fromCbor(value, &delta, &error);
    TParamList params;
    TParamPacking::fromCbor(value, &params, &error);
    TApplyResult result;
    TApplyResult::fromCbor(value, &result, &error);
    TParamLines::fromCbor(value);
    // The same decoders on what a request carries in its arguments.
    for (const QCborValue& arg : request.args) {
        TDataPacket::fromCbor(arg, &packet, &error);
        TDeltaPacket::fromCbor(arg, &delta, &error);
        TParamPacking::fromCbor(arg, &params, &error);
        TParamLines::fromCbor(arg);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QCborValue value;
    QString error;
    if (TFrameCodec::decodePayload(bytes, &value, &error))
        decodeEverything(value);

    TFrameCodec codec;
    codec.append(QByteArray(bytes.constData(), bytes.size()));
    for (int frames = 0; frames < 64; ++frames) {
        const TFrameCodec::Status status = codec.next(&value, &error);
        if (status == TFrameCodec::Status::Frame)
            decodeEverything(value);
        else if (status != TFrameCodec::Status::BadFrame)
            break;
    }
    return 0;
}
