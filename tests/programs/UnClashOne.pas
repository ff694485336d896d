unit UnClashOne;
interface
const
  Kind = 'one';
var
  Value: Integer;

function Which: string;

implementation

function Which: string;
begin
  Result := 'Which of UnClashOne';
end;

begin
  Value := 1;
end.
