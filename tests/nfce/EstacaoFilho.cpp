#include "tests/nfce/EstacaoFilho.h"

#include "data/common/Config.h"
#include "data/modules/TDmToken.h"
#include "tests/nfe/transmission/TestPki.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace qv::nfce::teste {

void EntrarEstacao(const ConexaoFilho& c, const std::filesystem::path& pastaUsuario, EstacaoFilho& estacao) {
    ::setenv("QUORVEL_USER_FOLDER", pastaUsuario.c_str(), 1);
    ConexaoSettings conexao;
    conexao.hostPrincipal = c["adm"];
    conexao.hostRelatorio = c["rel"];
    conexao.hostIntegracao = c["int"];
    conexao.hostConfiguracao = c["cnf"];
    conexao.usuarioServico = c["usuarioServico"];
    conexao.tokenServico = c["tokenServico"];
    conexao.tls.caBundle = c["caBackEnd"].get<std::string>();
    conexao.tls.connectTimeout = std::chrono::seconds(5);
    conexao.tls.readTimeout = std::chrono::seconds(10);
    estacao.principal = std::make_shared<TDmPrincipal>(conexao);
    estacao.dados = std::make_unique<test::AmbienteDados>(estacao.principal);
    const std::string login = c["login"];
    updateConfig([&](TConfig& t) {
        t.DataBase = login;
        t.Token = c["senha"].get<std::string>();
    });
    auto resposta = estacao.principal->RCAdm().Executar(
        "GET", "Token/usuario=" + login + "&tokenequipamento=" + TDmToken::TokenEquipamento() +
                   "&databasecliente=0&");
    ASSERT_EQ(resposta.status, 200) << resposta.texto;
    const nlohmann::json linha = nlohmann::json::parse(resposta.texto).at(0);
    TDmToken::GravarTokenEquipamento(linha["tokenEquipamento"].get<std::string>());
    updateConfig([&](TConfig& t) {
        t.Token = linha["token"].get<std::string>();
        t.RefCliente = linha["refCliente"].get<int>();
        t.ReferenciaLogin = linha["referenciaLogin"].get<int>();
        t.RefUsuario = std::to_string(c["usuarioRef"].get<int>());
    });
}

std::string LerArquivoFilho(const std::filesystem::path& p) { return test::lerArquivo(p); }

void EscreverArquivoFilho(const std::filesystem::path& p, const std::string& texto) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << texto;
}

int InteiroAmbiente(const char* nome) {
    const char* v = std::getenv(nome);
    return v ? std::atoi(v) : 0;
}

} // namespace qv::nfce::teste

#include "records/data/TDmRegistroCompleto.h"
#include "records/model/TClassRegistroCompleto.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "tests/standins/sefaz/SefazStandIn.h"

#include <set>

namespace qv::nfce::teste {

namespace {

// A member of a row whatever the case of its name.
const nlohmann::json* membro(const nlohmann::json& linha, std::string_view nome) {
    for (auto it = linha.begin(); it != linha.end(); ++it)
        if (text::iequals(it.key(), nome))
            return &it.value();
    return nullptr;
}

} // namespace

BalancoVendas Balanco(test::SefazStandIn& sefaz, TClassRegistroCompleto& sonda, TDmPrincipal& principal,
                      int refCliente) {
    BalancoVendas b;
    // The back end's view: every sale's header and the numbers given.
    TDmRegistroCompleto dm;
    EXPECT_TRUE(dm.BuscarNotaFiscal("modelo=65"));
    struct Cabecalho {
        int numero;
        std::string chave, status, protocolo;
    };
    std::vector<Cabecalho> cabecalhos;
    Dataset& t = dm.memTable(TDmRegistroCompleto::SlotNotaFiscal);
    for (t.first(); !t.eof(); t.next())
        cabecalhos.push_back({t.fieldByName("numero").asInteger(), text::trim(t.fieldByName("chave").asString()),
                              text::trim(t.fieldByName("status").asString()),
                              text::trim(t.fieldByName("protocolo").asString())});
    // The next number the back end gives, by one more sale: every number
    // below it was given to something.
    sonda.ReferenciaLocal = dm.RetornarReferenciaLocal();
    EXPECT_TRUE(dm.Incluir(sonda));
    EXPECT_TRUE(dm.BuscarNotaFiscal("registroref=" + std::to_string(sonda.Referencia)));
    const int proximo = dm.memTable(TDmRegistroCompleto::SlotNotaFiscal).fieldByName("numero").asInteger();
    b.numeros = proximo - 1;

    // Each sale exactly once: one record (group of rows).
    {
        auto r = principal.RCAdm().Executar("GET", "Registro/excluido=false&databasecliente=" +
                                                       std::to_string(refCliente) + "&");
        EXPECT_EQ(r.status, 200);
        std::map<std::string, std::set<int>> grupos;
        for (const auto& linha : nlohmann::json::parse(r.texto)) {
            const std::string descricao = linha.value("descricao", std::string());
            if (!descricao.starts_with("KILL-"))
                continue;
            grupos[descricao].insert(linha["parcela_Ref"].get<int>());
            if (const auto* nsu = membro(linha, "TEF_NSU"); nsu && nsu->is_string() && !nsu->get<std::string>().empty())
                b.nsusPorDescricao[descricao].push_back(nsu->get<std::string>());
        }
        for (const auto& [descricao, g] : grupos)
            b.vendasPorDescricao[descricao] = static_cast<int>(g.size());
    }

    std::map<int, std::vector<std::string>> chavesPorNumero;
    std::map<std::string, int> cStatPorChave;
    std::set<int> inutilizados;
    sefaz.comEstado([&](test::EstadoSefaz& e) {
        for (const auto& [k, doc] : e.documentos) {
            chavesPorNumero[std::stoi(k.substr(25, 9))].push_back(k);
            cStatPorChave[k] = doc.cStat;
        }
        for (const auto& i : e.inutilizacoes)
            for (int n = i.inicio; n <= i.fim; ++n)
                inutilizados.insert(n);
    });

    std::set<std::string> chavesRegistradas;
    for (const auto& h : cabecalhos) {
        if (h.numero == proximo)
            continue; // the probe
        const bool ok = h.status == "Emitida" && h.protocolo.size() == 15 && cStatPorChave[h.chave] == 100 &&
                        std::stoi(h.chave.substr(25, 9)) == h.numero;
        EXPECT_TRUE(ok) << "sale without a document: number " << h.numero << " " << h.status << " " << h.chave;
        b.semDocumento += !ok;
        chavesRegistradas.insert(h.chave);
    }
    for (int n = 1; n < proximo; ++n) {
        const auto it = chavesPorNumero.find(n);
        const int documentos = it == chavesPorNumero.end() ? 0 : static_cast<int>(it->second.size());
        const int usos = documentos + static_cast<int>(inutilizados.count(n));
        EXPECT_LE(usos, 1) << "number " << n << " used " << usos << " times";
        b.usadosDuasVezes += usos > 1;
        EXPECT_GE(usos, 1) << "number " << n << " skipped without a voiding";
        b.pulados += usos == 0;
    }
    for (const auto& [k, cStat] : cStatPorChave)
        if (cStat == 100 && !chavesRegistradas.count(k)) {
            ADD_FAILURE() << "authorised and not recorded: " << k;
            ++b.naoRegistrados;
        }
    for (const auto& [descricao, n] : b.vendasPorDescricao) {
        EXPECT_EQ(n, 1) << descricao;
        b.vendasRepetidas += n - 1;
    }
    return b;
}

} // namespace qv::nfce::teste
