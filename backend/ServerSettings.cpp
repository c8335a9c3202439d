#include "backend/ServerSettings.h"

#include "platform/IniFile.h"
#include "platform/Text.h"

namespace qv::backend {

const char* serviceKindName(ServiceKind kind)
{
    switch (kind) {
    case ServiceKind::Rel: return "Rel";
    case ServiceKind::Int: return "Int";
    case ServiceKind::Cnf: return "Cnf";
    default: return "Adm";
    }
}

Result<ServerSettings> ServerSettings::load(const std::filesystem::path& dataFolder)
{
    ServerSettings s;
    s.dataFolder = dataFolder;
    auto file = dataFolder / "servidor.ini";
    if (!std::filesystem::exists(file))
        return s;
    IniFile ini = IniFile::load(file);
    const std::string sec = "SERVIDOR";
    s.host = ini.readString(sec, "Host", s.host);
    if (auto names = text::trim(ini.readString(sec, "NomesCertificado", "")); !names.empty()) {
        s.certificateNames.clear();
        for (const auto& n : text::split(names, ","))
            if (!text::trim(n).empty())
                s.certificateNames.push_back(text::trim(n));
    }
    s.ports[0] = ini.readInteger(sec, "PortaAdm", s.ports[0]);
    s.ports[1] = ini.readInteger(sec, "PortaRel", s.ports[1]);
    s.ports[2] = ini.readInteger(sec, "PortaInt", s.ports[2]);
    s.ports[3] = ini.readInteger(sec, "PortaCnf", s.ports[3]);
    s.threads = ini.readInteger(sec, "Threads", s.threads);
    s.connectionsPerAddress = ini.readInteger(sec, "ConexoesPorEndereco", s.connectionsPerAddress);
    s.idleTimeoutMs = ini.readInteger(sec, "SegundosOcioso", s.idleTimeoutMs / 1000) * 1000;
    s.readWaitMs = ini.readInteger(sec, "SegundosEspera", s.readWaitMs / 1000) * 1000;
    s.requestTimeoutMs = ini.readInteger(sec, "SegundosRequisicao", s.requestTimeoutMs / 1000) * 1000;
    s.minBodyBytesPerSecond = ini.readInteger(sec, "BytesPorSegundoCorpo", s.minBodyBytesPerSecond);
    s.fallbackUser = ini.readString(sec, "UsuarioServico", s.fallbackUser);
    s.fallbackToken = ini.readString(sec, "TokenServico", s.fallbackToken);
    s.sessionIdleMinutes = ini.readInteger(sec, "MinutosSessao", s.sessionIdleMinutes);
    s.versaoSistema = ini.readString(sec, "VersaoSistema", s.versaoSistema);
    s.prerequisito = ini.readString(sec, "Prerequisito", s.prerequisito);
    if (s.threads < 1 || s.sessionIdleMinutes < 1 || s.connectionsPerAddress < 1)
        return Error{1, "servidor.ini: Threads, ConexoesPorEndereco e MinutosSessao devem ser positivos"};
    if (s.idleTimeoutMs < 1000 || s.readWaitMs < 1000 || s.requestTimeoutMs < 1000 || s.minBodyBytesPerSecond < 0)
        return Error{1, "servidor.ini: SegundosOcioso, SegundosEspera e SegundosRequisicao devem ser positivos e "
                        "BytesPorSegundoCorpo não pode ser negativo"};
    return s;
}

} // namespace qv::backend
