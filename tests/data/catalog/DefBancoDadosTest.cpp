#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/catalog/DefBancoDados.h"
#include "data/catalog/TabelaIni.h"
#include "platform/IniFile.h"
#include "tests/support/TempDir.h"

namespace qv {
namespace {

std::vector<std::string> nomes(const DefBancoDados& db) {
    std::vector<std::string> out;
    for (const auto& c : db.ListaCampos()) {
        out.push_back(c.NomeCampo);
    }
    return out;
}

TEST(DefBancoDados, LogTableHasItsSixFieldsInOrder) {
    const DefBancoDados db(29);
    EXPECT_EQ(nomes(db), (std::vector<std::string>{"Referencia", "Tabela", "Acao", "ValorRef", "Usuario_Ref", "DataHora"}));
    EXPECT_EQ(db.Linhas(), 1);
    const DefCampo* tabela = db.campo("tabela");
    ASSERT_NE(tabela, nullptr);
    EXPECT_EQ(tabela->TipoCampo, "String");
    EXPECT_EQ(tabela->TamanhoDado, 50);
    EXPECT_EQ(db.campo("Usuario_Ref")->Tipo, CatalogFieldType::Integer);
    EXPECT_EQ(db.campo("Usuario"), nullptr);
}

TEST(DefBancoDados, WithoutWindowFieldsKeepDeclarationOrderAndNoPresentation) {
    const DefBancoDados db(17);
    ASSERT_EQ(db.ListaCampos().size(), 74u);
    EXPECT_EQ(db.ListaCampos()[0].NomeCampo, "Referencia");
    EXPECT_EQ(db.ListaCampos()[2].NomeCampo, "Descricao");
    for (const auto& c : db.ListaCampos()) {
        EXPECT_EQ(c.Posicao, 0) << c.NomeCampo;
        EXPECT_EQ(c.TamanhoApresenta, 0) << c.NomeCampo;
    }
}

TEST(DefBancoDados, HandCheckedBankFields) {
    const DefBancoDados db(1);
    ASSERT_EQ(db.ListaCampos().size(), 43u);
    const DefCampo& digito = db.ListaCampos()[4];
    EXPECT_EQ(digito.NomeCampo, "DigitoAgencia");
    EXPECT_EQ(digito.Cabecalho, "Digito Agencia");
    EXPECT_EQ(digito.NomeNaClasse, "DigitoAG");
    EXPECT_EQ(digito.TamanhoDado, 1);
    EXPECT_EQ(digito.TamanhoCampo, 14);
    EXPECT_FALSE(digito.ApresentaGrid);
    const DefCampo& cadastro = db.ListaCampos()[8];
    EXPECT_EQ(cadastro.NomeCampo, "DataCadastro");
    EXPECT_EQ(cadastro.ValorInicial, "now");
    EXPECT_EQ(cadastro.Tipo, CatalogFieldType::DateTime);
    EXPECT_EQ(db.ListaCampos().back().NomeCampo, "repositorio_Key");
    EXPECT_EQ(db.ListaCampos().back().Tipo, CatalogFieldType::Blob);
}

TEST(DefBancoDados, UnregisteredIdsGiveNoFields) {
    for (int id : {0, -1, 6, 12, 13, 114, 117, 122, 999}) {
        const IniFile none;
        const DefBancoDados db(id, "TfrmProduto", none);
        EXPECT_TRUE(db.ListaCampos().empty()) << id;
        EXPECT_EQ(db.Linhas(), 1) << id;
        EXPECT_EQ(DefBancoDados::tabela(id), nullptr) << id;
    }
}

TEST(DefBancoDados, SecondLineDeclarationMakesTwoLinesEvenWhenHidden) {
    // Orcamento declares second-line fields that are all hidden.
    const DefBancoDados orcamento(107);
    EXPECT_EQ(orcamento.Linhas(), 2);
    const DefBancoDados processo(82);
    EXPECT_EQ(processo.Linhas(), 2);
    EXPECT_FALSE(processo.ListaCampos()[0].ApresentaGrid);
    EXPECT_EQ(processo.ListaCampos()[0].LinhaGrid(), 2);
    EXPECT_EQ(processo.ListaCampos()[1].Cabecalho, "Descrição");
}

TEST(DefBancoDados, EditionHvHidesThreeProductColumns) {
    const DefBancoDados qv(17, {}, "QV");
    const DefBancoDados hv(17, {}, "HV");
    ASSERT_EQ(qv.ListaCampos().size(), hv.ListaCampos().size());
    std::vector<std::string> differ;
    for (std::size_t i = 0; i < qv.ListaCampos().size(); ++i) {
        if (qv.ListaCampos()[i].ApresentaGrid != hv.ListaCampos()[i].ApresentaGrid) {
            EXPECT_TRUE(qv.ListaCampos()[i].ApresentaGrid);
            differ.push_back(qv.ListaCampos()[i].NomeCampo);
        }
    }
    EXPECT_EQ(differ, (std::vector<std::string>{"Estoque", "Tributacao_Desc", "ApresentaECommerce"}));
}

TEST(DefBancoDados, RegistryIsSortedAndFindsEveryTable) {
    const auto tabelas = DefBancoDados::ListaTabelas();
    ASSERT_EQ(tabelas.size(), 114u);
    for (std::size_t i = 1; i < tabelas.size(); ++i) {
        EXPECT_LT(tabelas[i - 1].DefDbTabela, tabelas[i].DefDbTabela);
    }
    for (const auto& t : tabelas) {
        EXPECT_EQ(DefBancoDados::tabela(t.DefDbTabela), &t);
    }
    EXPECT_EQ(DefBancoDados::tabela(67)->NomeTabela, "Registro_ParcelaNovo");
    EXPECT_FALSE(DefBancoDados::tabela(67)->IsTabelaCliente);
}

// Layout from a Tabela.ini document.

IniFile layout(const std::string& text) {
    return IniFile::parse(text);
}

TEST(DefBancoDadosLayout, NoSectionGivesDeclarationPositionsAndCappedWidths) {
    const DefBancoDados db(29, "TfrmLog", layout("[Tabela_TfrmOutro_29]\nTabela=1\n"));
    ASSERT_EQ(db.ListaCampos().size(), 6u);
    const int widths[] = {10, 30, 30, 10, 10, 10};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(db.ListaCampos()[i].Posicao, i + 1);
        EXPECT_EQ(db.ListaCampos()[i].TamanhoApresenta, widths[i]) << db.ListaCampos()[i].NomeCampo;
    }
}

TEST(DefBancoDadosLayout, StoredWidthsAndUnreadableValues) {
    const DefBancoDados db(29, "TfrmLog",
                           layout("[tabela_tfrmlog_29]\n"
                                  "tam_Referencia=40\n"
                                  "Tam_Tabela=0\n"
                                  "Tam_Acao=-5\n"
                                  "Tam_ValorRef=abc\n"
                                  "Tam_Usuario_Ref= 7 \n"
                                  "Tam_DataHora=12px\n"));
    const int widths[] = {40, 30, 30, 10, 7, 10};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(db.ListaCampos()[i].TamanhoApresenta, widths[i]) << db.ListaCampos()[i].NomeCampo;
        EXPECT_EQ(db.ListaCampos()[i].Posicao, i + 1);
    }
}

TEST(DefBancoDadosLayout, StoredPositionsReorderStablyAndKeepEveryField) {
    // DataHora is placed first; Tabela collides with Acao's default position 3
    // and the one declared first stays first; unreadable positions count as none.
    const DefBancoDados db(29, "TfrmLog",
                           layout("[Tabela_TfrmLog_29]\n"
                                  "DataHora=1\n"
                                  "Referencia=2\n"
                                  "Tabela=3\n"
                                  "ValorRef=x\n"
                                  "Usuario_Ref=0\n"));
    EXPECT_EQ(nomes(db), (std::vector<std::string>{"DataHora", "Referencia", "Tabela", "Acao", "ValorRef", "Usuario_Ref"}));
    std::vector<int> pos;
    for (const auto& c : db.ListaCampos()) {
        pos.push_back(c.Posicao);
    }
    EXPECT_EQ(pos, (std::vector<int>{1, 2, 3, 3, 4, 5}));
}

TEST(DefBancoDadosLayout, FieldsBeyondTheSavedLayoutCollideStably) {
    // A layout saved before DataHora existed: it moves Referencia to the end,
    // which collides with the newer field's default position 6.
    const DefBancoDados db(29, "TfrmLog",
                           layout("[Tabela_TfrmLog_29]\n"
                                  "Referencia=6\nTabela=1\nAcao=2\nValorRef=3\nUsuario_Ref=4\n"));
    EXPECT_EQ(nomes(db), (std::vector<std::string>{"Tabela", "Acao", "ValorRef", "Usuario_Ref", "Referencia", "DataHora"}));
}

TEST(DefBancoDadosLayout, ReadsTheUsersFileOnEachBuild) {
    test::ScopedUserFolder folder;
    EXPECT_EQ(tabelaIniPath(), folder.path() / "Tabela.ini");
    const DefBancoDados before(29, "TfrmLog");
    EXPECT_EQ(before.ListaCampos()[0].NomeCampo, "Referencia");

    IniFile ini;
    ini.writeInteger(tabelaIniSection("TfrmLog", 29), "DataHora", 1);
    ini.writeInteger(tabelaIniSection("TfrmLog", 29), "Tam_DataHora", 22);
    ini.save(tabelaIniPath());
    const DefBancoDados after(29, "TfrmLog");
    // Ties with Referencia's default position 1; the one declared first leads.
    EXPECT_EQ(after.ListaCampos()[0].NomeCampo, "Referencia");
    EXPECT_EQ(after.ListaCampos()[1].NomeCampo, "DataHora");
    EXPECT_EQ(after.ListaCampos()[1].Posicao, 1);
    EXPECT_EQ(after.ListaCampos()[1].TamanhoApresenta, 22);
    // No window: no layout, even with the file present.
    const DefBancoDados plain(29);
    EXPECT_EQ(plain.ListaCampos()[0].NomeCampo, "Referencia");
    EXPECT_EQ(plain.ListaCampos()[0].Posicao, 0);
}

TEST(DefBancoDadosLayout, UnreadableFileCountsAsNoLayout) {
    test::ScopedUserFolder folder;
    std::filesystem::create_directory(tabelaIniPath());
    const DefBancoDados db(29, "TfrmLog");
    ASSERT_EQ(db.ListaCampos().size(), 6u);
    EXPECT_EQ(db.ListaCampos()[1].Posicao, 2);
    EXPECT_EQ(db.ListaCampos()[1].TamanhoApresenta, 30);
}

TEST(TabelaIni, NamesAndValues) {
    EXPECT_EQ(tabelaIniSection("TfrmProduto", 17), "Tabela_TfrmProduto_17");
    EXPECT_EQ(tabelaIniWidthKey("Descricao"), "Tam_Descricao");
    const IniFile ini = IniFile::parse("[S]\na=+12\nb=-3\nc=\nd=1.5\ne=99999999999\nf=+-1\ng=0x10\n");
    EXPECT_EQ(tabelaIniValue(ini, "S", "a"), 12);
    EXPECT_EQ(tabelaIniValue(ini, "S", "b"), -3);
    EXPECT_EQ(tabelaIniValue(ini, "S", "c"), 0);
    EXPECT_EQ(tabelaIniValue(ini, "S", "d"), 0);
    EXPECT_EQ(tabelaIniValue(ini, "S", "e"), 0);
    EXPECT_EQ(tabelaIniValue(ini, "S", "f"), 0);
    EXPECT_EQ(tabelaIniValue(ini, "S", "g"), 0);
    EXPECT_EQ(tabelaIniValue(ini, "S", "missing"), 0);
    EXPECT_EQ(tabelaIniValue(ini, "Other", "a"), 0);
}

} // namespace
} // namespace qv

namespace qv {
namespace {

TEST(DefBancoDados, FieldListOfATemporaryOutlivesIt) {
    std::size_t n = 0;
    for (const auto& c : DefBancoDados(29).ListaCampos()) {
        n += c.NomeCampo.size();
    }
    EXPECT_EQ(n, std::string("ReferenciaTabelaAcaoValorRefUsuario_RefDataHora").size());
}

} // namespace
} // namespace qv
