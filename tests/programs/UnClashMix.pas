unit UnClashMix;
// Names the two clashing units the other way round.
interface

function MixWhich: string;
function MixKind: string;

implementation
uses UnClashTwo, UnClashOne;

function MixWhich: string;
begin
  Result := Which;
end;

function MixKind: string;
begin
  Result := Kind + ' ' + IntToStr(Value + 1);
end;

end.
