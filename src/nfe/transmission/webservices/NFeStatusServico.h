#pragma once

#include "nfe/transmission/config/ConfigEnums.h"
#include "nfe/transmission/webservices/DFeWebService.h"
#include "platform/DateTime.h"

#include <optional>
#include <string>

namespace qv {

// Asks the authoriser whether its service is running (success: cStat 107).
class TNFeStatusServico : public TNFeWebService {
public:
    explicit TNFeStatusServico(TDFeWebServiceOwner& owner);

    void Clear() override;
    std::string ClassName() const override { return "TNFeStatusServico"; }

    std::string versao;
    conf::TfisTipoAmbiente tpAmb = conf::TfisTipoAmbiente::taHomologacao;
    std::string verAplic;
    int cStat = 0;
    std::string xMotivo;
    int cUF = 0;
    std::optional<DateTime> dhRecbto;
    int TMed = 0;
    std::optional<DateTime> dhRetorno;
    std::string xObs;

protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    std::string MontarMsgLog() override;
    std::string MontarMsgErro(const std::exception& E) override;
};

// SVRS answers an hour ahead outside daylight saving: its reception time is
// moved back when it is more than 50 minutes off the local clock.
DateTime AjustarRecebimentoSVRS(const std::string& url, const std::string& uf, DateTime recebido,
                                DateTime agora);
// Brazilian daylight saving of a state at a local time (none from 2020 on).
bool HorarioDeVerao(const std::string& uf, DateTime quando);

} // namespace qv
