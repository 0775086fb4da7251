#pragma once

#include "p2p/env/Endpoint.h"
#include "p2p/wire/Packet.h"

/// Who this session is and how it stands: what all its parts need to know. Texts are code page 936.
struct SessionState {
    PeerId Id() const { return {m_nUserId, m_nSessionId}; }
    bool IsLoggedIn() const { return m_nUserId != 0 && m_nSessionId != 0; }
    /// Requests and data name the programme by one byte only.
    std::uint8_t ChannelByte() const { return static_cast<std::uint8_t>(m_nChannel); }

    std::uint32_t m_nChannel = 0;
    std::string m_strAccount = "1";
    /// A relay fetches as fast as it can, only to pass the stream on.
    bool m_bRelay = false;
    /// This host's own address, and its TCP port.
    Endpoint m_local;
    /// A local path with its trailing separator.
    std::string m_strFolder;
    std::uint16_t m_nMaxPeers = 10;
    std::uint16_t m_nMinPeers = 3;

    std::string m_strServerAddr;
    std::uint16_t m_nServerPort = 0;
    std::uint32_t m_nUserId = 0;
    std::uint32_t m_nSessionId = 0;
    /// Data flows from lower order ids to higher ones, and so never in a circle.
    std::uint32_t m_nOrderId = 0;
    std::uint32_t m_nStartPos = 0;
    std::uint32_t m_nLoginExtra = 0;
    std::uint32_t m_nOnline = 0;
    /// This host as the server sees it.
    std::string m_strPublicAddr;
    std::uint16_t m_nPublicPort = 0;
    /// No address translation lies between this host and the server.
    bool m_bSameLan = false;

    bool m_bStarted = false;
    /// How well the host's playback keeps up, 0 to 100.
    std::uint8_t m_nHealth = 1;
    /// Ticks since stream data last arrived.
    int m_nIdleSeconds = 0;
};
