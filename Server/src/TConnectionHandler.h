#pragma once

#include "TFrameCodec.h"

#include <QObject>

#include <memory>

class QIODevice;
class TOperations;
class TServerConfig;
class TSession;

// One client connection, living in its own thread: reads frames, runs each request in order
// and writes the replies. A malformed frame gets an error reply; a frame whose length is over
// the limit ends the connection (nothing after it can be trusted).
class TConnectionHandler : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Tcp, Local };

    TConnectionHandler(const TServerConfig& config, Kind kind, qintptr descriptor);
    ~TConnectionHandler() override;

public slots:
    void start();

signals:
    void finished();

private:
    void readFrames();
    QCborValue handle(const QCborValue& request);
    void send(const QCborValue& reply);
    void close();
    void finish();

    const TServerConfig& m_config;
    Kind m_kind;
    qintptr m_descriptor;
    QIODevice* m_socket = nullptr; // child of this
    TFrameCodec m_codec;
    std::unique_ptr<TSession> m_session;
    std::unique_ptr<TOperations> m_operations;
    bool m_closing = false;
    bool m_finished = false;
};
